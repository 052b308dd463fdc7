#include "VcUdpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "VirtualController.h"
#include "platform/Tick.h"

TVcUdpServer::TVcUdpServer(TVirtualController& controller) : FController(controller) {}

TVcUdpServer::~TVcUdpServer() { Stop(); }

bool TVcUdpServer::Start(uint16_t port, std::string& error) {
  Stop();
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
  FPort = ntohs(a.sin_port);
  FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FThread = std::thread([this] { Run(); });
  return true;
}

void TVcUdpServer::Stop() {
  if (FThread.joinable()) {
    uint64_t one = 1;
    if (write(FWake, &one, sizeof one) < 0) {
    }
    FThread.join();
  }
  if (FSocket >= 0) close(FSocket);
  if (FWake >= 0) close(FWake);
  FSocket = FWake = -1;
}

void TVcUdpServer::Run() {
  uint8_t buffer[8192];
  while (true) {
    pollfd p[2] = {{FSocket, POLLIN, 0}, {FWake, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    ssize_t n = recvfrom(FSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &len);
    if (n < 0) continue;
    auto replies = FController.AnswerDatagram(buffer, static_cast<std::size_t>(n));
    if (uint32_t delay = FController.ReplyDelayMs(); delay != 0 && !replies.empty()) SleepMs(delay);
    for (const auto& d : replies)
      sendto(FSocket, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&peer), len);
  }
}
