/*
 * Serves a controller on a loopback UDP port. One thread receives a datagram, asks the controller
 * for its answers and sends them at once or holds them until they are due. Stop ends the thread
 * but tries to keep the port bound in a refusing state, while Close gives up the socket as well.
 * FStopping tells the thread to leave, FRefusing records that the socket no longer hears ordinary
 * peers, and FSent is guarded by FSentLock for callers that wait on it.
 */
#include "VcUdpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "VirtualController.h"
#include "platform/Tick.h"

TVcUdpServer::TVcUdpServer(TVirtualController& controller) : FController(controller) {}

TVcUdpServer::~TVcUdpServer() { Close(); }

bool TVcUdpServer::Start(uint16_t port, std::string& error) {
  Close();
  FSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (FSocket < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    error = std::string("bind: ") + std::strerror(errno);
    close(FSocket);
    FSocket = -1;
    return false;
  }
  // With port 0 the system picks one, so the real number is read back from the socket.
  FPort = ntohs(a.sin_port);
  FStopping = false;
  FRefusing = false;
  FThread = std::thread([this] { Run(); });
  return true;
}

void TVcUdpServer::Stop() {
  if (FThread.joinable()) {
    // The flag must be set before the wake-up, since Run tests it right after the receive returns.
    // The empty datagram sent below ends a receive that has no timeout; sendto returns 0 for it on
    // success.
    FStopping = true;
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(FPort);
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int wake = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (FRefusing || wake < 0 ||
        sendto(wake, nullptr, 0, 0, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
      shutdown(FSocket, SHUT_RDWR);  // wakes the receive too, where no datagram can reach it
    if (wake >= 0) close(wake);
    FThread.join();
  }
  if (FSocket < 0) return;
  // If refusing works, the socket stays open and keeps its port; Close or the next Start releases
  // it.
  if (!Refuse()) {
    close(FSocket);
    FSocket = -1;
  }
}

// Connecting a UDP socket makes the kernel deliver only datagrams from that one peer, here
// loopback port 1. Others are then turned away as if the port were closed, although it stays
// bound. Replies can still go out, because SendTo names its destination.
bool TVcUdpServer::Refuse() {
  sockaddr_in nobody{};
  nobody.sin_family = AF_INET;
  nobody.sin_port = htons(1);
  nobody.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(FSocket, reinterpret_cast<const sockaddr*>(&nobody), sizeof nobody) != 0) return false;
  FRefusing = true;
  return true;
}

void TVcUdpServer::Close() {
  Stop();
  if (FSocket >= 0) close(FSocket);
  FSocket = -1;
}

std::size_t TVcUdpServer::Sent() {
  std::lock_guard<std::mutex> g(FSentLock);
  return FSent;
}

bool TVcUdpServer::WaitUntilSent(std::size_t count, uint32_t timeoutMs) {
  std::unique_lock<std::mutex> g(FSentLock);
  // Returns at once if the count is already reached. Nothing here resets FSent, so count is a
  // total across restarts.
  return FSentChanged.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return FSent >= count; });
}

void TVcUdpServer::SendTo(const uint8_t* bytes, std::size_t size, const void* peer, unsigned length) {
  sendto(FSocket, bytes, size, 0, static_cast<const sockaddr*>(peer), static_cast<socklen_t>(length));
  // Counting follows sendto, so a woken waiter knows the call has returned; its result is not
  // looked at.
  std::lock_guard<std::mutex> g(FSentLock);
  ++FSent;
  FSentChanged.notify_all();
}

void TVcUdpServer::Run() {
  using Clock = std::chrono::steady_clock;
  struct TLater {
    sockaddr_in Peer;
    socklen_t Length;
    std::vector<uint8_t> Bytes;
  };
  // Replies that a fault sends late, by the time they are due (in order of arrival for one time).
  std::multimap<Clock::time_point, TLater> later;
  uint8_t buffer[8192];
  // Kept for their buffers: an answer that goes out at once allocates nothing.
  std::vector<TVcDatagram> answers;
  while (true) {
    const Clock::time_point now = Clock::now();
    while (!later.empty() && later.begin()->first <= now) {
      const TLater& l = later.begin()->second;
      SendTo(l.Bytes.data(), l.Bytes.size(), &l.Peer, l.Length);
      later.erase(later.begin());
    }
    // With nothing due later the receive itself waits, as a plain echo's does.
    if (!later.empty()) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(later.begin()->first - now).count();
      pollfd p{FSocket, POLLIN, 0};
      // The cast rounds down, and the extra millisecond keeps the loop from waking just before the
      // reply is due: 4.6 ms left becomes a wait of 5.
      int ready = poll(&p, 1, static_cast<int>(wait) + 1);
      if (ready < 0 && errno != EINTR) return;
      if (ready <= 0 || !(p.revents & POLLIN)) continue;
    }
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    ssize_t n = recvfrom(FSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &len);
    if (FStopping) return;
    // Only errors are skipped; an empty datagram still reaches the controller.
    if (n < 0) continue;
    // Taken before the controller works, so a delay counts from the arrival and not from the
    // finished answer.
    const Clock::time_point received = Clock::now();
    // The vector is reused, so only its first count entries belong to this datagram.
    const std::size_t count = FController.AnswerDatagram(buffer, static_cast<std::size_t>(n), answers);
    for (std::size_t i = 0; i < count; ++i) {
      TVcDatagram& d = answers[i];
      // Refusing before the reply goes, so that nothing the peer sends after it is heard.
      if (d.ThenRefuse) Refuse();
      // The controller answers in order: a reply that goes out late holds up those behind it.
      Clock::time_point due = received + std::chrono::milliseconds(d.DelayMs > 0 ? d.DelayMs : 0);
      // With one reply waiting until 50 ms, a following one without delay is also set to 50 ms.
      // The multimap keeps equal times in order of insertion, so they leave in the right order.
      if (!later.empty() && due < later.rbegin()->first) due = later.rbegin()->first;
      if (later.empty() && d.DelayMs <= 0) {
        SendTo(d.Bytes.data(), d.Bytes.size(), &peer, len);
        continue;
      }
      later.emplace(due, TLater{peer, len, std::move(d.Bytes)});
    }
  }
}
