#pragma once
// One ICMP echo request over an unprivileged datagram socket (SOCK_DGRAM, IPPROTO_ICMP): no raw
// socket, no helper program. The system decides who may open one (net.ipv4.ping_group_range).
#include <cstdint>
#include <string>

enum class TPingOutcome {
  Replied,     // the echo reply came within the time
  NoReply,     // sent, nothing came back in time
  BadAddress,  // not four numbers 0-255: nothing was sent
  Forbidden,   // the system does not let this program open the socket
  Failed,      // the socket or the send failed otherwise
};

struct TPingResult {
  TPingOutcome Outcome = TPingOutcome::Failed;
  // What went wrong, in English, for everything but Replied and NoReply.
  std::string Error;
};

// Sends one echo request with the sequence number to the IPv4 address (dotted, four numbers) and
// waits up to timeoutMs for its reply.
TPingResult PingOnce(const std::string& address, uint16_t sequence, uint32_t timeoutMs);

// True for exactly four dot-separated decimal numbers 0-255 (no blanks, no leading sign, at most
// three digits each), which is the only form an address is handed on in.
bool IsDottedIPv4(const std::string& address);
