// UDP transport of the link: one datagram per request, the frame after a six-byte header.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Tick.h"

namespace {
std::string AddressText(in_addr a) {
  uint32_t v = ntohl(a.s_addr);
  return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
         IntToStr(v & 0xFF);
}

// The local address the routing table picks for `target`; connecting a datagram socket sends nothing.
bool RouteSourceAddress(const std::string& target, std::string& text) {
  std::string t = target;
  NormalizeIPText(t);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(PLC_DEFAULT_PORT);
  if (inet_pton(AF_INET, t.c_str(), &peer.sin_addr) != 1) return false;
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  bool ok = false;
  if (connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &len) == 0 && local.sin_addr.s_addr != 0) {
      text = AddressText(local.sin_addr);
      ok = true;
    }
  }
  close(s);
  return ok;
}

bool InterfaceAddress(std::string& text) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::string loopback;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    if (i->ifa_flags & IFF_LOOPBACK) {
      if (loopback.empty()) loopback = AddressText(a);
    } else if (text.empty()) {
      text = AddressText(a);
    }
  }
  freeifaddrs(list);
  if (text.empty()) text = loopback;
  return !text.empty();
}
}  // namespace

bool TSynPlcCom::GetLocalIP(std::string& text, const std::string& target) const {
  text.clear();
  if (!target.empty() && RouteSourceAddress(target, text)) return true;
  text.clear();
  return InterfaceAddress(text);
}

bool TSynPlcCom::SetEthTarget(const std::string& local, const std::string& controller) {
  Kind = 'E';
  OwnAddress = 125;
  PlcAddress = 0;
  Port = PLC_DEFAULT_PORT;
  LocalIP = local.substr(0, 127);
  PlcIP = controller.substr(0, 127);
  if (local.empty() || controller.empty()) {
    Kind = 'O';
    LocalIP = "???";
    PlcIP = "???";
    return false;
  }
  return true;
}

bool TSynPlcCom::OpenComEth() {
  FSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FSocket < 0) {
    DebugOut("socket(1) failed; " + IntToStr(errno));
    return false;
  }
  std::string ip = PlcIP;
  NormalizeIPText(ip);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(Port));
  if (inet_pton(AF_INET, ip.c_str(), &peer.sin_addr) != 1 ||
      connect(FSocket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    DebugOut("connect(1) failed: " + IntToStr(errno));
    close(FSocket);
    FSocket = -1;
    return false;
  }
  return true;
}

void TSynPlcCom::CloseComEth() {
  DebugOut("TSynPlcCom::CloseComEth");
  if (FSocket >= 0) close(FSocket);
  FSocket = -1;
}

void TSynPlcCom::DropWaitingDatagrams() {
  // A late reply to an earlier request must not be read as the answer to the next one.
  uint8_t scrap[16];
  while (recv(FSocket, scrap, sizeof scrap, MSG_DONTWAIT) >= 0) {
  }
  FMayHoldStale = false;
}

TStatus TSynPlcCom::SendMessEth(uint8_t service) {
  // Only an exchange that gave up or met a datagram not its own can have left one waiting; a stray
  // one that comes anyway fails the sequence check below.
  if (FMayHoldStale) DropWaitingDatagrams();
  ++Sequence;
  // A late reply to a multi-request datagram carries this one.
  if (Sequence == kMultiRequestSequence) ++Sequence;
  std::size_t n = MakeFrame(service, FEthTx.data() + 6);
  if (n == 0) return LinkTransferFailed("service " + std::to_string(service) + " has no request frame");
  FEthLength = FinishEthDatagram(FEthTx.data(), Sequence, n);
  if (send(FSocket, FEthTx.data(), FEthLength, 0) < 0) {
    int e = errno;
    DebugOut("SendMessEth(2) failed: " + IntToStr(e));
    return LinkSystemError("send", e);
  }
  TxBytes += EthFrameBytes(FEthLength);
  return {};
}

TStatus TSynPlcCom::RecMessEth() {
  // Up to 100 waits of at most 10 ms each. Waiting first and asking the datagram's size from recv
  // (MSG_TRUNC) makes an exchange three calls with the send, as a plain request and reply take.
  for (int wait = 0; wait < 100; ++wait) {
    if (WaitLimitPassed()) break;
    pollfd p{FSocket, POLLIN, 0};
    int ready = ::poll(&p, 1, kEthWaitStepMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      DebugOut("RecMessEth(1) failed: " + IntToStr(e));
      FMayHoldStale = true;
      return LinkSystemError("poll", e);
    }
    if (ready == 0) continue;
    ssize_t got = recv(FSocket, FEthRx.data(), FEthRx.size(), MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      int e = errno;
      DebugOut("RecMessEth(2) failed: " + IntToStr(e));
      FMayHoldStale = true;
      return LinkSystemError("recv", e);
    }
    FPending = static_cast<uint32_t>(got);
    RxBytes += EthFrameBytes(FPending);
    std::size_t n = std::min(static_cast<std::size_t>(got), FEthRx.size());
    uint16_t seq = n < 3 ? 0 : static_cast<uint16_t>(FEthRx[0] | (FEthRx[1] << 8));
    if (n < 3 || seq != Sequence || FEthRx[2] != 2) {
      // Not this request's reply: the one that is may come behind it, and will be stale by then.
      FMayHoldStale = true;
      return LinkNoAnswer("a datagram not its reply came in its place");
    }
    if (n > 6 && CheckReply(FEthRx.data() + 6, n - 6)) return {};
    // An invalid reply uses up its wait like an empty one: wait out the rest of this wait's 10 ms
    // unless another datagram arrives.
    pollfd rest{FSocket, POLLIN, 0};
    ::poll(&rest, 1, kEthWaitStepMs);
  }
  FMayHoldStale = true;
  return LinkNoAnswer("no valid reply came");
}

TStatus TSynPlcCom::EthAttempt(uint8_t service) {
  if (WaitLimitPassed()) return LinkNoAnswer("the exchange's time ran out");
  std::memcpy(FEthTx.data() + 14, TxData.data(), TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen);
  if (TStatus sent = SendMessEth(service); !sent) return sent.Failure();
  if (TStatus received = RecMessEth(); !received) return received.Failure();
  std::memcpy(RxData.data(), FEthRx.data() + 13, RxLen);
  return {};
}

TStatus TSynPlcCom::CommunicEth(uint8_t service, bool repeat) {
  if (Kind != 'E' || FSocket < 0) return LinkNotConnected();
  TStatus first = EthAttempt(service);
  if (first) return {};
  if (!repeat) return first.Failure();
  if (EthAttempt(service)) return {};
  DebugOut("{OXR} [WAR] TSynPlcCom::CommunicEth 1.repete TSynPlcCom::CommunicEth");
  SleepMs(10);
  if (EthAttempt(service)) return {};
  DebugOut("{OXR} [WAR] TSynPlcCom::CommunicEth 2.repete TSynPlcCom::CommunicEth");
  SleepMs(10);
  TStatus last = EthAttempt(service);
  if (last) return {};
  DebugOut("{OXR} [ERR] TSynPlcCom::CommunicEth comm error TSynPlcCom::CommunicEth");
  return last.Failure();
}
