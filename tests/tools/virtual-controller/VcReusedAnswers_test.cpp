// The UDP server answers into buffers it keeps from one datagram to the next; what it sends must be
// what a controller answering into fresh buffers sends, also where a held, an empty or a longer
// earlier reply has left its bytes in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFrames.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// Area, address with its low byte first, and count, as service 11 takes them.
Bytes AreaRead(uint8_t area, uint16_t address, uint8_t count) {
  return Request(11, 0x6C, {area, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8), count});
}

// One datagram and the faults that both controllers are given just before it.
struct TStep {
  const char* Name;
  std::vector<TVcFault> Faults;
  Bytes Datagram;
};

// Takes the count separately because a reused vector may be longer than the current answer;
// entries past the count are left over. The text includes the delays, so they are compared as
// well.
std::string Describe(const std::vector<TVcDatagram>& answers, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "[" + std::to_string(answers[i].DelayMs) + " ms:";
    for (uint8_t b : answers[i].Bytes) text += " " + std::to_string(b);
    text += "]";
  }
  return text;
}
}  // namespace

TEST(VcReusedAnswers, SameDatagramsAsFreshBuffers) {
  const Bytes status = Request(10, 0x6C, {});
  const Bytes write = Request(12, 0x63, {2, 0x10, 0, 3, 7, 8, 9});
  // The order matters: each step meets the buffers as the ones before left them. The five long
  // reads come first, so that the short status reply goes where longer ones were, and the held
  // reply is followed by a datagram that must deal with it.
  const std::vector<TStep> steps = {
      {"five reads", {}, Datagram({AreaRead(2, 0, 200), AreaRead(2, 200, 200), AreaRead(2, 400, 200),
                                   AreaRead(2, 600, 200), AreaRead(2, 800, 200)})},
      {"status after a longer reply", {}, Datagram({status}, 0x0102)},
      {"held", {TVcFault::HoldReply}, Datagram({AreaRead(2, 0x10, 3)}, 0x0103)},
      {"behind the held one", {}, Datagram({status}, 0x0104)},
      {"empty in front", {TVcFault::EmptyDatagram}, Datagram({write}, 0x0105)},
      {"delayed and cut", {TVcFault::DelayReply, TVcFault::ShortAnswer}, Datagram({status, AreaRead(2, 0x10, 3)})},
      {"second left out", {TVcFault::OmitReply}, Datagram({status, AreaRead(2, 0, 50)})},
      {"dropped", {TVcFault::DropReply}, Datagram({status}, 0x0108)},
      {"refused service", {}, Datagram({Request(77, 0x6C, {})}, 0x0109)},
      {"status again", {}, Datagram({status}, 0x010A)},
  };
  TVirtualController reused, fresh;
  for (TVirtualController* vc : {&reused, &fresh})
    vc->WithMemory([](TVcMemory& m) {
      // Both controllers get the same pattern, 2, 7, 12 and so on, in which neighbouring bytes
      // differ. Bytes left from another read would therefore show up in the comparison.
      for (std::size_t i = 0; i < m.S.size(); ++i) m.S[i] = static_cast<uint8_t>(i * 5 + 2);
    });
  // Declared outside the loop, as this is the vector whose buffers are carried from step to step.
  std::vector<TVcDatagram> answers;
  for (const TStep& s : steps) {
    for (TVcFault f : s.Faults) {
      reused.InjectFault(f);
      fresh.InjectFault(f);
    }
    // The return value, not the vector's size, tells how many answers belong to this datagram.
    const std::size_t count = reused.AnswerDatagram(s.Datagram.data(), s.Datagram.size(), answers);
    const std::vector<TVcDatagram> expected = fresh.AnswerDatagram(s.Datagram.data(), s.Datagram.size());
    EXPECT_EQ(Describe(answers, count), Describe(expected, expected.size())) << s.Name;
  }
}
