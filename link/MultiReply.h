#pragma once
// The reply datagram of a multi-request datagram, matched against the requests it answers.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t MULTI_MAX_REQUESTS = 5;

struct TMultiReplySlot {
  bool Done = false;          // a valid reply of the form its request asks for
  std::size_t DataAt = 0;     // offset of the reply data in the reply datagram
  uint16_t DataLength = 0;
};

struct TMultiReply {
  // True only when the datagram holds one reply frame per request frame, in order, each of the kind
  // and length its request asks for, and nothing behind the last one but the pad byte. Otherwise
  // the datagram answers some other request datagram and no slot is done.
  bool LinedUp = false;
  std::size_t Count = 0;  // request frames found in the request datagram
  std::array<TMultiReplySlot, MULTI_MAX_REQUESTS> Slots{};
};

// `request` is the datagram as sent (six-byte header, then the request frames), `reply` the datagram
// as received.
TMultiReply ParseMultiReply(const uint8_t* request, std::size_t requestSize, const uint8_t* reply,
                            std::size_t replySize);
