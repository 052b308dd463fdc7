/*
 * Sends one 24-byte echo request and waits for its reply until a fixed deadline. PingOnce checks
 * the address before it opens a socket, and its ways out are turned into a TPingResult by Outcome,
 * while TSocket closes the descriptor. A message that does not fit the request in type, sequence
 * number and sender is dropped, and the wait goes on with the time left.
 */
#include "platform/IcmpPing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
constexpr uint8_t kEchoRequest = 8, kEchoReply = 0;
constexpr std::size_t kHeaderSize = 8, kPayloadSize = 16;

struct TSocket {
  int Fd = -1;
  ~TSocket() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Adds big-endian 16-bit words, folds the carries back in and returns the complement; an odd last
// byte is the high half of a word. FF FF 00 02 adds up to 0x10001, folds to 0x0002 and gives
// 0xFFFD.
uint16_t Checksum(const uint8_t* bytes, std::size_t size) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += (uint32_t(bytes[i]) << 8) | bytes[i + 1];
  if (size & 1) sum += uint32_t(bytes[size - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

TPingResult Outcome(TPingOutcome outcome, std::string error = {}) { return TPingResult{outcome, std::move(error)}; }
}  // namespace

bool IsDottedIPv4(const std::string& address) {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t digits = 0;
    unsigned value = 0;
    // Stopping after a fourth digit keeps value below 10000, so a long run of digits cannot
    // overflow it before the check refuses it.
    while (i < address.size() && address[i] >= '0' && address[i] <= '9' && digits < 4) {
      value = value * 10 + unsigned(address[i] - '0');
      ++i;
      ++digits;
    }
    // No digits also covers an empty text, "1..2.3" and a dot at the end.
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (i == address.size()) return parts == 4;
    if (address[i] != '.' || parts == 4) return false;
    ++i;
  }
}

TPingResult PingOnce(const std::string& address, uint16_t sequence, uint32_t timeoutMs) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (!IsDottedIPv4(address) || ::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
    return Outcome(TPingOutcome::BadAddress, "'" + address + "' is no IPv4 address of four numbers 0-255");
  TSocket s;
  s.Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.Fd < 0) {
    const int e = errno;
    // These codes mean that the system refuses this kind of socket; others, such as too many open
    // files, count as Failed.
    if (e == EACCES || e == EPERM || e == EPROTONOSUPPORT || e == EAFNOSUPPORT)
      return Outcome(TPingOutcome::Forbidden,
                     std::string("this system does not let the program send ICMP echo requests (") + std::strerror(e) +
                         "); the setting net.ipv4.ping_group_range must include its group");
    return Outcome(TPingOutcome::Failed, std::string("no ICMP socket: ") + std::strerror(e));
  }
  // The checksum bytes 2 and 3 must be zero while the sum is taken, so they are filled in
  // afterwards.
  uint8_t packet[kHeaderSize + kPayloadSize] = {kEchoRequest, 0};
  packet[6] = static_cast<uint8_t>(sequence >> 8);
  packet[7] = static_cast<uint8_t>(sequence);
  for (std::size_t i = 0; i < kPayloadSize; ++i) packet[kHeaderSize + i] = static_cast<uint8_t>('a' + i);
  // The kernel puts its own identifier in and checks the sum again; it is filled in for the record.
  const uint16_t sum = Checksum(packet, sizeof packet);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum);
  if (::sendto(s.Fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return Outcome(TPingOutcome::Failed, std::string("the echo request was not sent: ") + std::strerror(errno));

  // Set once, so that stray messages and interrupted waits do not lengthen the time; the steady
  // clock ignores changes of the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Also keeps a negative number from poll, which would wait without end. With less than a
    // millisecond left the count is 0 and the wait is over.
    if (left <= 0) return Outcome(TPingOutcome::NoReply);
    pollfd p{s.Fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Outcome(TPingOutcome::NoReply);
    uint8_t reply[512];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t n = ::recvfrom(s.Fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Outcome(TPingOutcome::NoReply);
    }
    // A datagram socket hands over the ICMP message alone; only the reply to this request counts.
    if (std::size_t(n) >= kHeaderSize && reply[0] == kEchoReply && reply[6] == packet[6] && reply[7] == packet[7] &&
        from.sin_addr.s_addr == to.sin_addr.s_addr)
      return Outcome(TPingOutcome::Replied);
  }
}
