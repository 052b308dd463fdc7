/*
 * Feeds hand-built request datagrams to a simulated controller and compares what it sends back
 * byte by byte. A datagram is a six-byte header, then one or more frames, then a zero byte when
 * the size would otherwise be odd; header byte 5 gives the length of the frames without that zero.
 * Injected faults and held or copied replies carry over from one datagram to the next, so the
 * order of calls inside a test is part of what it checks. WithMemory gives the tests a direct look
 * at the controller's memory, to prepare it or to see what a request did. The state file tests
 * write the file first, because the controller loads it when it is constructed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "LinkFrames.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "tools/virtual-controller/VcFaultOption.h"
#include "tools/virtual-controller/VcState.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

// Keeps only the bytes of each datagram sent back and drops its delay and refusal marks, so tests
// of those call AnswerDatagram themselves. An empty result means that nothing was sent.
std::vector<Bytes> Answer(TVirtualController& vc, const Bytes& d) {
  std::vector<Bytes> out;
  for (auto& r : vc.AnswerDatagram(d.data(), d.size())) out.push_back(std::move(r.Bytes));
  return out;
}
}  // namespace

TEST(VirtualController, StatusWordReply) {
  TVirtualController vc;
  // The sequence number travels low byte first: 0x0107 goes out as 07 01 and must come back the
  // same way. The check byte is the low byte of a sum: 125 + 8 + 0x80 = 261, which leaves 5.
  auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}, 0x0107));
  ASSERT_EQ(out.size(), 1u);
  // Header with the request's sequence, then 68 05 05 68 7D 00 08 00 80 check 16, padded to 18.
  Bytes expect = {0x07, 0x01, 2, 0, 0, 11, 0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80,
                  static_cast<uint8_t>(125 + 8 + 0x80), 0x16, 0};
  EXPECT_EQ(out[0], expect);
}

TEST(VirtualController, StatusRequestGetsShortReply) {
  TVirtualController vc;
  // A short frame has a fixed length and no length bytes. Its check covers the two addresses and
  // the function code, here 0 + 125 + 0x69 = 230.
  Bytes shortFrame = {0x10, 0, 125, 0x69, static_cast<uint8_t>(125 + 0x69), 0x16};
  auto out = Answer(vc, Datagram({shortFrame}));
  ASSERT_EQ(out.size(), 1u);
  // The two addresses swap places in the reply. Header and frame make 12 bytes, already even, so
  // no padding follows and the whole rest can be compared.
  EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].end()), (Bytes{0x10, 125, 0, 0x00, 125, 0x16}));
}

TEST(VirtualController, AreaServices) {
  TVirtualController vc;
  // The three requests are carried out in order within one datagram. The first writes AB CD at
  // 0x1234 (address low byte first), the second sets bit 1 of the byte at 0x1235, which turns CD
  // into CF, and the third reads both bytes back. If the order changed, the read would show other
  // values.
  auto out = Answer(vc, Datagram({Request(12, 0x63, {3, 0x34, 0x12, 2, 0xAB, 0xCD}),
                                  Request(16, 0x63, {3, 0x35, 0x12, 0x80 | 1}),
                                  Request(11, 0x6C, {3, 0x34, 0x12, 2})}));
  ASSERT_EQ(out.size(), 1u);
  Bytes frames(out[0].begin() + 6, out[0].end());
  // Each of the two writes is acknowledged by the single byte E5, and the read's frame follows
  // directly. Its check is 125 + 8 + 0xAB + 0xCF = 511, cut to 0xFF.
  Bytes expect = {0xE5, 0xE5, 0x68, 5, 5, 0x68, 125, 0, 0x08, 0xAB, 0xCF,
                  static_cast<uint8_t>(125 + 8 + 0xAB + 0xCF), 0x16, 0};  // 13 frame bytes, padded
  EXPECT_EQ(frames, expect);
}

TEST(VirtualController, RefusesWhatItCannotDo) {
  TVirtualController vc;
  // A refusal is a short frame with function code 1, which makes its check 125 + 1 = 126. An
  // accepted short request gets code 0 in the same place.
  Bytes refused = {0x10, 125, 0, 0x01, 126, 0x16};
  // Each row breaks one rule. The first starts at 0x17FF = 6143 and asks for two bytes, so only
  // its second byte lies outside; the length mismatch announces two bytes and carries one.
  struct {
    const char* Name;
    Bytes Frame;
  } cases[] = {
      {"past the end of S", Request(11, 0x6C, {2, 0xFF, 0x17, 2})},
      {"unknown area", Request(11, 0x6C, {9, 0, 0, 2})},
      {"read of 0", Request(11, 0x6C, {2, 0, 0, 0})},
      {"write with read FC", Request(12, 0x6C, {2, 0, 0, 1, 5})},
      {"write length mismatch", Request(12, 0x63, {2, 0, 0, 2, 5})},
      {"unknown service", Request(40, 0x6C, {})},
  };
  // All cases share one controller, so this also shows that a refused request does not stop it
  // from answering the next.
  for (const auto& c : cases) {
    auto out = Answer(vc, Datagram({c.Frame}));
    ASSERT_EQ(out.size(), 1u) << c.Name;
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 12), refused) << c.Name;
  }
}

TEST(VirtualController, BroadcastAndBadFramesAreNotAnswered) {
  TVirtualController vc;
  // Address 127 reaches every station, so nobody replies, but the write is still carried out. The
  // memory check below is what tells a silent success from an ignored frame.
  EXPECT_TRUE(Answer(vc, Datagram({Request(12, 0x64, {1, 0, 0, 1, 0x77}, 127)})).empty());
  uint8_t y = 0;
  vc.WithMemory([&](TVcMemory& m) { y = m.Y[0]; });
  EXPECT_EQ(y, 0x77);
  Bytes bad = Request(10, 0x6C, {});
  // One flipped bit is enough for the frame to be passed over in silence; it does not even get a
  // refusal.
  bad[8] ^= 1;
  EXPECT_TRUE(Answer(vc, Datagram({bad})).empty());
}

TEST(VirtualController, FaultsShapeTheReply) {
  // The undamaged status reply, from which the damaged ones are derived. Its byte 9 is the check,
  // 5 after truncation.
  Bytes good = {0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80, static_cast<uint8_t>(125 + 8 + 0x80), 0x16};
  struct {
    TVcFault Fault;
    // What the fault should leave of the reply. A wrong check is the good one plus one (6 for 5),
    // while the wrong function code comes with a recomputed check, 125 + 1 + 0x80 = 254, so that
    // only the code gives it away. The wrong length changes just the second of the two length
    // bytes, and the short answer loses its last three bytes.
    Bytes Frame;
  } cases[] = {
      {TVcFault::CorruptCheck, {0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80, static_cast<uint8_t>(good[9] + 1), 0x16}},
      {TVcFault::CorruptFunction, {0x68, 5, 5, 0x68, 125, 0, 0x01, 0x00, 0x80, static_cast<uint8_t>(125 + 1 + 0x80), 0x16}},
      {TVcFault::CorruptLength, {0x68, 5, 6, 0x68, 125, 0, 0x08, 0x00, 0x80, good[9], 0x16}},
      {TVcFault::AckForData, {0xE5}},
      {TVcFault::ShortAnswer, Bytes(good.begin(), good.end() - 3)},
  };
  for (const auto& c : cases) {
    // A new controller for each fault, so that nothing pending from one case can shape the next.
    TVirtualController vc;
    vc.InjectFault(c.Fault);
    auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}));
    ASSERT_EQ(out.size(), 1u);
    // Compares as many bytes as the expected frame has, which leaves a padding byte out of the
    // comparison.
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 6 + c.Frame.size()), c.Frame);
    out = Answer(vc, Datagram({Request(10, 0x6C, {})}));
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 6 + good.size()), good);  // once only
  }
}

TEST(VirtualController, DropHoldAndOmit) {
  TVirtualController vc;
  vc.InjectFault(TVcFault::DropReply, 1);
  EXPECT_TRUE(Answer(vc, Datagram({Request(10, 0x6C, {})}, 1)).empty());
  vc.InjectFault(TVcFault::HoldReply, 1);
  // Nothing goes out for this datagram, but unlike the dropped reply, this one is kept and leaves
  // with the answer to the next datagram.
  EXPECT_TRUE(Answer(vc, Datagram({Request(10, 0x6C, {})}, 2)).empty());
  auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}, 3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][0], 2);  // the held reply first, with its own sequence number
  EXPECT_EQ(out[1][0], 3);
  // The argument is a bit mask over the replies of a datagram with several requests. Bit 0 takes
  // out the first, so only the E5 of the write remains and the length in the header falls to 1.
  vc.OmitMultiReplies(0b001);
  out = Answer(vc, Datagram({Request(10, 0x6C, {}), Request(12, 0x63, {0, 0, 0, 1, 1})}, 4));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][5], 1);
  EXPECT_EQ(out[0][6], 0xE5);
  // Counts datagrams, not the requests in them: four arrived with five requests. Those whose reply
  // was dropped or held count too.
  EXPECT_EQ(vc.RequestsReceived(), 4u);
}

TEST(VirtualController, DuplicatedAndReorderedReplies) {
  // Reduces the datagrams to the low byte of their sequence numbers, which is enough to see order
  // and copies. An empty datagram has no first byte and is shown as -1.
  auto sequences = [](const std::vector<TVcDatagram>& out) {
    std::vector<int> s;
    for (const TVcDatagram& d : out) s.push_back(d.Bytes.empty() ? -1 : d.Bytes[0]);
    return s;
  };
  const auto status = [](uint8_t sequence) { return Datagram({Request(10, 0x6C, {})}, sequence); };
  // Returns the full datagrams, since the refusal mark checked further down is not part of their
  // bytes.
  auto answer = [](TVirtualController& vc, const Bytes& d) { return vc.AnswerDatagram(d.data(), d.size()); };
  TVirtualController vc;
  vc.InjectFault(TVcFault::DuplicateReply);
  EXPECT_EQ(sequences(answer(vc, status(1))), (std::vector<int>{1}));
  EXPECT_EQ(sequences(answer(vc, status(2))), (std::vector<int>{1, 2})) << "the copy comes before the next reply";
  vc.InjectFault(TVcFault::ReorderReply);
  EXPECT_TRUE(answer(vc, status(3)).empty());
  EXPECT_EQ(sequences(answer(vc, status(4))), (std::vector<int>{4, 3})) << "the kept reply comes after the next one";
  vc.InjectFault(TVcFault::DuplicateRequest);
  // Here the request itself counts as having arrived twice, so both replies come at once, unlike
  // the copied reply above, which waits for the next datagram.
  EXPECT_EQ(sequences(answer(vc, status(5))), (std::vector<int>{5, 5}));
  vc.InjectFault(TVcFault::RefuseAfter);
  auto out = answer(vc, status(6));
  ASSERT_EQ(out.size(), 1u);
  // The mark belongs to the datagram: the reply to 6 still goes out and carries the order to
  // refuse afterwards.
  EXPECT_TRUE(out[0].ThenRefuse);
  out = answer(vc, status(7));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].ThenRefuse) << "once only";
  // A lost request is not carried out; the copy a duplicate kept goes in place of its reply.
  const Bytes write = Datagram({Request(12, 0x63, {2, 0, 0, 1, 0x42})}, 8);
  vc.InjectFault(TVcFault::DuplicateReply);
  // Leaves a copy of reply 9 waiting, so that the lost request that follows has something to send
  // in its place.
  EXPECT_EQ(sequences(answer(vc, status(9))), (std::vector<int>{9}));
  vc.InjectFault(TVcFault::LoseRequest);
  EXPECT_EQ(sequences(answer(vc, write)), (std::vector<int>{9}));
  uint8_t s0 = 0;
  vc.WithMemory([&](TVcMemory& m) { s0 = m.S[0]; });
  // The write was aimed at the first byte of S. Had the lost request been carried out, 0x42 would
  // be there.
  EXPECT_NE(s0, 0x42);
  // A single reply shows that the kept copy has been used up and that the loss applied to one
  // request only.
  EXPECT_TRUE(answer(vc, status(10)).size() == 1u);
}

TEST(VirtualController, NarrowedFaultsPassOverOtherRequests) {
  TVirtualController vc;
  const Bytes status = Request(10, 0x6C, {});
  const Bytes read = Request(11, 0x6C, {3, 0, 0, 1});
  // The reference answer is taken before any fault is set and with sequence 3, the number used
  // again below, so the two datagrams can be compared whole.
  const std::vector<Bytes> good = Answer(vc, Datagram({status, read}, 3));
  ASSERT_EQ(good.size(), 1u);
  // From here a fault acts only where a request satisfies this test. A datagram without such a
  // request goes through and leaves the fault pending.
  vc.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 11; });
  vc.InjectFault(TVcFault::DropReply);
  auto out = Answer(vc, Datagram({status}, 1));
  ASSERT_EQ(out.size(), 1u) << "a status datagram is not dropped";
  // One fitting request is enough to lose the whole datagram, together with the status reply that
  // would not fit by itself.
  EXPECT_TRUE(Answer(vc, Datagram({status, read}, 2)).empty()) << "a datagram with the read is";
  vc.InjectFault(TVcFault::CorruptCheck);
  out = Answer(vc, Datagram({status}, 1));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][6 + 9], static_cast<uint8_t>(125 + 8 + 0x80)) << "a status frame's check byte is not touched";
  out = Answer(vc, Datagram({status, read}, 3));
  ASSERT_EQ(out.size(), 1u);
  // The status frame (11 bytes) keeps its check byte, the read's frame (10 bytes) has it off by one.
  Bytes expect = good[0];
  // Header 6, status frame 11, then offset 8 within the read's frame: byte 25 of the datagram.
  expect[6 + 11 + 8] = static_cast<uint8_t>(expect[6 + 11 + 8] + 1);
  EXPECT_EQ(out[0], expect);
  // Clearing removes the narrowing as well as the pending faults. Otherwise the drop below would
  // pass over a status request.
  vc.ClearFaults();
  vc.InjectFault(TVcFault::DropReply);
  EXPECT_TRUE(Answer(vc, Datagram({status}, 4)).empty()) << "cleared, every reply fits again";
}

TEST(VirtualController, DamagedStateFallsBackToTheDefaultAndIsKept) {
  std::string dir = MakeTestDir("vc-damaged");
  // The file starts like a state file but what follows cannot be read, so the controller must
  // start from its defaults.
  ASSERT_TRUE(WriteFileAtomic(dir + "/controller.state", "OXRVCS1\ngarbage"));
  TVirtualController vc(dir, false);
  // x starts at 1 so that the 0 expected below must really have come from memory.
  uint8_t cpu = 0, x = 1;
  vc.WithMemory([&](TVcMemory& m) {
    cpu = m.Identification[11];
    x = m.Identification[8];
  });
  EXPECT_EQ(cpu, 'K');
  EXPECT_EQ(x, 0);  // not playing the software controller
  std::string content;
  ASSERT_EQ(ReadWholeFile(dir + "/controller.state", content), TReadResult::Ok);
  EXPECT_TRUE(vc.StateDamaged());
  std::string error;
  // Saving must fail with a message while the state counts as damaged, because a save would
  // replace the only copy of the unreadable file with defaults.
  EXPECT_FALSE(vc.SaveState(&error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(ReadWholeFile(dir + "/controller.state", content), TReadResult::Ok);
  EXPECT_EQ(content, "OXRVCS1\ngarbage");  // never saved over
}

TEST(VirtualController, TimingAndDatagramFaults) {
  const Bytes status = Datagram({Request(10, 0x6C, {})});
  const Bytes three = Datagram({Request(11, 0x6C, {2, 0, 0, 1}), Request(11, 0x6C, {2, 1, 0, 1}),
                                Request(11, 0x6C, {2, 2, 0, 1})});
  struct {
    const char* Name;
    TVcFault Fault;
    // The empty case sends a datagram of no bytes ahead of the real reply of 18, so the real one
    // still arrives.
    std::vector<std::size_t> Sizes;  // of the datagrams sent back
    int DelayMs;
  } cases[] = {
      {"delay", TVcFault::DelayReply, {18}, VC_DELAY_MS},
      {"late", TVcFault::LateReply, {18}, VC_LATE_MS},
      {"empty", TVcFault::EmptyDatagram, {0, 18}, 0},
  };
  for (const auto& c : cases) {
    TVirtualController vc;
    vc.InjectFault(c.Fault);
    auto out = vc.AnswerDatagram(status.data(), status.size());
    ASSERT_EQ(out.size(), c.Sizes.size()) << c.Name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].Bytes.size(), c.Sizes[i]) << c.Name;
      // The delay is only reported with the datagram, so the test can check it without waiting.
      EXPECT_EQ(out[i].DelayMs, c.DelayMs) << c.Name;
    }
    out = vc.AnswerDatagram(status.data(), status.size());
    ASSERT_EQ(out.size(), 1u) << c.Name;  // once only
    EXPECT_EQ(out[0].DelayMs, 0) << c.Name;
  }
  // Omitting waits for a datagram of two or more requests and leaves out its second reply.
  TVirtualController vc;
  // Three different values, so that the replies left over show by their data which one is missing.
  vc.WithMemory([](TVcMemory& m) { m.S[0] = 1, m.S[1] = 2, m.S[2] = 3; });
  vc.InjectFault(TVcFault::OmitReply);
  EXPECT_EQ(Answer(vc, status)[0].size(), 18u);
  auto out = Answer(vc, three);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][5], 2 * 10);  // two data replies of one byte
  // The data byte sits at offset 7 of each ten-byte frame. The second frame found holds 3, so it
  // was the reply with 2 that was left out.
  EXPECT_EQ(out[0][6 + 7], 1);
  EXPECT_EQ(out[0][6 + 10 + 7], 3);
  out = Answer(vc, three);
  EXPECT_EQ(out[0][5], 3 * 10);
}

TEST(VirtualController, MemoryMapAndAreasAgree) {
  TVirtualController vc;
  std::vector<uint8_t> block, map;
  std::size_t r = 0;
  vc.WithMemory([&](TVcMemory& m) {
    // The local variable vc does not hide the namespace vc here, since a name before :: is looked
    // up only among namespaces and types.
    m.ReadAbsolute(vc::MemoryMapBlock, 58, block);
    // The first two bytes of R, low byte first, say where in R the map starts. The map is copied
    // out because its place is not fixed.
    uint16_t at = static_cast<uint16_t>(m.R[0] | (m.R[1] << 8));
    map.assign(m.R.begin() + at, m.R.begin() + at + vc::MapSize);
    r = m.R.size();
  });
  // The block read by absolute address holds its words high byte first, the map in R low byte
  // first. Using the wrong reader would swap the bytes.
  auto big16 = [&](std::size_t at) { return static_cast<std::size_t>((block[at] << 8) | block[at + 1]); };
  auto little16 = [&](std::size_t at) { return static_cast<std::size_t>(map[at] | (map[at + 1] << 8)); };
  EXPECT_EQ(big16(24) * 1024, r);                        // R's size in KiB
  EXPECT_EQ(big16(4) * 1024, (big16(22) * 1024) + r);    // the data memory ends where R ends
  EXPECT_LE(little16(5) + little16(7), r);               // retentive data space
  EXPECT_LE(little16(11) + little16(13), r);             // non-retentive data space, R 17112 to 47111
  EXPECT_EQ(little16(11) + little16(13), 47112u);
  // The last bytes of R read like any others, by area and by absolute address.
  uint8_t lo = static_cast<uint8_t>((r - 2) & 0xFF), hi = static_cast<uint8_t>((r - 2) >> 8);
  auto out = Answer(vc, Datagram({Request(11, 0x6C, {3, lo, hi, 2})}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][6], 0x68);
  // The absolute read takes its address high byte first and returns four bytes, so it has to start
  // four before the end. A first byte of 0x68 in the reply means a data frame, where a refusal
  // would start with 0x10.
  uint32_t end = vc::DataBase + vc::DataSize - 4;
  out = Answer(vc, Datagram({Request(2, 0x6C, {4, static_cast<uint8_t>(end >> 24), static_cast<uint8_t>(end >> 16),
                                               static_cast<uint8_t>(end >> 8), static_cast<uint8_t>(end)})}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][6], 0x68);
}

TEST(VirtualController, RunCommandStampsTheSystemInformation) {
  TVirtualController vc;
  auto command = [&](uint16_t word) {
    // The command word is sent high byte first: 0x00B9 goes out as 00 B9. E5 means that the
    // command was accepted.
    auto out = Answer(vc, Datagram({Request(9, 0x63, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)})}));
    return out.size() == 1 && out[0][6] == 0xE5;
  };
  ASSERT_TRUE(command(0x0001));
  std::vector<uint8_t> stamp;
  vc.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(vc::SystemInfo + 48, 6, stamp); });
  EXPECT_EQ(stamp, Bytes(6, 0));  // halting leaves it
  // Reading the clock on both sides of the command gives limits for the stamp that hold even when
  // the second changes in between.
  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(command(0x00B9));
  const std::time_t after = std::time(nullptr);
  vc.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(vc::SystemInfo + 48, 6, stamp); });
  std::tm t{};
  // The stamp counts years from 2000 and months from 1, while tm counts from 1900 and 0: 30 and 12
  // become 130 and 11.
  t.tm_year = stamp[0] + 100;
  t.tm_mon = stamp[1] - 1;
  t.tm_mday = stamp[2];
  t.tm_hour = stamp[3];
  t.tm_min = stamp[4];
  t.tm_sec = stamp[5];
  // Lets mktime decide whether summer time applies. A fixed 0 could put the result an hour off the
  // limits.
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  EXPECT_GE(when, before);
  EXPECT_LE(when, after);
}

TEST(VirtualController, TheStateFileIsOwnerOnlyAlsoOverOneOthersCouldRead) {
  const std::string dir = MakeTestDir("vc-mode");
  // With an empty mask the mode of a new file is exactly what the save asks for, so the process's
  // own mask cannot supply the expected 0600.
  const mode_t old = ::umask(0);
  // The first round creates the file. It is then opened up to 0644, and the second round must
  // bring the mode back to 0600.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(SaveVcState(dir, TVcMemory(), nullptr));
    // The word struct is needed, because the function stat has the same name and hides the type.
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/controller.state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << round;
    ::chmod((dir + "/controller.state").c_str(), 0644);
  }
  ::umask(old);
}

TEST(VirtualController, StateOfTheSmallerRegisterAreaLoads) {
  std::string dir = MakeTestDir("vc-old-r");
  TVcMemory old;
  // Gives the memory the smaller R before it is saved. The two marks sit near the start and on the
  // very last byte, so a shifted or shortened load would show.
  old.R.assign(vc::OldRSize, 0);
  old.R[5] = 9;
  old.R[vc::OldRSize - 1] = 7;
  ASSERT_TRUE(SaveVcState(dir, old, nullptr));
  TVirtualController vc(dir);
  EXPECT_FALSE(vc.StateDamaged());
  std::size_t size = 0;
  uint8_t a = 0, b = 0, c = 1;
  vc.WithMemory([&](TVcMemory& m) {
    size = m.R.size();
    a = m.R[5];
    b = m.R[vc::OldRSize - 1];
    // The first byte past the old end must be zero after loading. c starts at 1 so that the zero
    // is known to have been read.
    c = m.R[vc::OldRSize];
  });
  EXPECT_EQ(size, vc::RSize);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 0);
}

TEST(VirtualControllerFaultOption, Forms) {
  // The form is a name, then optionally a colon with the count and an at sign with the second
  // number. Left out, they are 1 and 0: "omit:2@1" gives 2 and 1, "empty@4" gives 1 and 4. A count
  // of 0, letters or a negative number are refused.
  struct {
    const char* Text;
    bool Ok;
    TVcFault Fault;
    int Count, After;
  } cases[] = {
      {"drop", true, TVcFault::DropReply, 1, 0},     {"late:3", true, TVcFault::LateReply, 3, 0},
      {"omit:2@1", true, TVcFault::OmitReply, 2, 1}, {"empty@4", true, TVcFault::EmptyDatagram, 1, 4},
      {"cut", true, TVcFault::ShortAnswer, 1, 0},    {"corrupt", true, TVcFault::CorruptCheck, 1, 0},
      {"delay", true, TVcFault::DelayReply, 1, 0},   {"nosuch", false, TVcFault::DropReply, 0, 0},
      {"drop:0", false, TVcFault::DropReply, 0, 0},  {"drop:x", false, TVcFault::DropReply, 0, 0},
      {"late@-1", false, TVcFault::DropReply, 0, 0}, {"", false, TVcFault::DropReply, 0, 0},
      {"dup:2@3", true, TVcFault::DuplicateReply, 2, 3}, {"reorder", true, TVcFault::ReorderReply, 1, 0},
      {"twice", true, TVcFault::DuplicateRequest, 1, 0}, {"gone@1", true, TVcFault::RefuseAfter, 1, 1},
      {"lost", true, TVcFault::LoseRequest, 1, 0},
  };
  for (const auto& c : cases) {
    TVcFaultOption o;
    std::string error;
    EXPECT_EQ(ParseVcFaultOption(c.Text, o, error), c.Ok) << c.Text;
    // An error text must appear exactly when parsing fails. The other fields of a refused row mean
    // nothing and are skipped.
    EXPECT_EQ(error.empty(), c.Ok) << c.Text;
    if (!c.Ok) continue;
    EXPECT_EQ(o.Fault, c.Fault) << c.Text;
    EXPECT_EQ(o.Count, c.Count) << c.Text;
    EXPECT_EQ(o.After, c.After) << c.Text;
  }
}

TEST(VirtualController, CommandWordsAreLoggedInOrder) {
  TVirtualController vc;
  // Two commands in one datagram are logged separately and in their order there. The bytes 01 41
  // are logged as 0x0141.
  Answer(vc, Datagram({Request(9, 0x63, {0x01, 0x41}), Request(9, 0x63, {0x00, 0xB9})}));
  Answer(vc, Datagram({Request(9, 0x63, {0x12, 0x34})}));  // refused, still heard
  Answer(vc, Datagram({Request(9, 0x63, {0x00, 0x01})}));
  EXPECT_EQ(vc.CommandWords(), (std::vector<uint16_t>{0x0141, 0x00B9, 0x1234, 0x0001}));
}

TEST(VirtualController, DefaultProgramPublishesItsSizesAndLineHeaders) {
  TVirtualController vc;
  vc.WithMemory([](TVcMemory& m) {
    Bytes header;
    m.ReadAbsolute(vc::ProgramArea, 42, header);
    // The size is split over two words, the second counting in units of 16 bytes.
    EXPECT_EQ((header[6] << 8 | header[7]) + 16 * (header[8] << 8 | header[9]), vc::DefaultProgramSize);
    const uint32_t tableSize = static_cast<uint32_t>(header[38] << 8 | header[39]);
    EXPECT_EQ(tableSize, vc::DefaultTableSize);
    Bytes table;
    m.ReadAbsolute(vc::TableArea, tableSize, table);
    // One walk of entries from the two leading bytes to the table's end.
    std::size_t at = 2;
    while (at + 4 <= table.size()) {
      const std::size_t n = static_cast<std::size_t>(table[at] << 8 | table[at + 1]);
      // An entry is a two-byte length, that many bytes, one more if the length is odd, and two
      // closing bytes: a length of 5 takes 2 + 5 + 1 + 2 = 10. Only a walk that reads every length
      // correctly ends exactly at the table's size.
      at += 2 + n + (n & 1) + 2;
    }
    EXPECT_EQ(at, table.size());
    for (uint16_t i = 0; i < 6; ++i) {
      // Follows the chain for six lines: a word in the map gives a directory entry, the two-byte
      // slot of that entry gives an offset in the table, and the word there must be 310.
      const uint16_t entry = m.MapWord(341u + 2u * i);
      EXPECT_EQ(entry, vc::FirstLineHeaderEntry + i);
      Bytes slot;
      m.ReadAbsolute(vc::ProgramArea + vc::DirectoryOffset + 2u * entry, 2, slot);
      const uint32_t offset = static_cast<uint32_t>(slot[0] << 8 | slot[1]);
      // Keeps the next line inside the table. ASSERT_LT leaves only the lambda, which is possible
      // because the lambda returns nothing.
      ASSERT_LT(offset + 2, tableSize);
      EXPECT_EQ(table[offset] << 8 | table[offset + 1], 310);
    }
  });
}

// Service 8 sets the clock that S 6-12 show; a running clock goes on from the set time with the
// computer's, a stopped one keeps the set bytes; a date or time out of range is refused.
TEST(VirtualController, TheClockIsSetAndRuns) {
  TVirtualController vc;
  // The bytes are year, month, day, hour, minute, second and weekday. S shows them in another
  // order: second, minute, hour, weekday, day, month, year.
  auto set = [&](Bytes data) {
    auto out = Answer(vc, Datagram({Request(8, 0x63, data)}));
    return out.size() == 1 && out[0][6] == 0xE5;
  };
  auto shown = [&] {
    auto out = Answer(vc, Datagram({Request(11, 0x6C, {2, 6, 0, 7})}));
    // The data starts at 13, after six header bytes and seven of the frame. Any unexpected answer
    // gives an empty result, which fails the comparisons instead of reading past the end.
    return out.size() == 1 && out[0].size() >= 20 ? Bytes(out[0].begin() + 13, out[0].begin() + 20) : Bytes();
  };
  // 24.12.2030 12:00:00, a Tuesday.
  ASSERT_TRUE(set({30, 12, 24, 12, 0, 0, 2}));
  EXPECT_EQ(shown(), (Bytes{0, 0, 12, 2, 24, 12, 30}));
  // In turn: month 13, day 0, hour 24, minute 60, weekday 7, and a request one byte short.
  for (const Bytes& bad : {Bytes{30, 13, 24, 12, 0, 0, 2}, Bytes{30, 12, 0, 12, 0, 0, 2}, Bytes{30, 12, 24, 24, 0, 0, 2},
                           Bytes{30, 12, 24, 12, 60, 0, 2}, Bytes{30, 12, 24, 12, 0, 0, 7}, Bytes{30, 12, 24}})
    EXPECT_FALSE(set(bad));
  // A refused setting must not have changed a single field, not even those that were in range.
  EXPECT_EQ(shown(), (Bytes{0, 0, 12, 2, 24, 12, 30}));

  vc.WithMemory([](TVcMemory& m) { m.ClockRunning = true; });
  const Bytes running = shown();
  ASSERT_EQ(running.size(), 7u);
  std::tm t{};
  t.tm_year = running[6] + 100;
  t.tm_mon = running[5] - 1;
  t.tm_mday = running[4];
  t.tm_hour = running[2];
  t.tm_min = running[1];
  t.tm_sec = running[0];
  t.tm_isdst = -1;
  // Copied before mktime adjusts t, so the copy also leaves summer time open and both times are
  // converted alike.
  std::tm setTime = t;
  setTime.tm_hour = 12;
  setTime.tm_min = 0;
  setTime.tm_sec = 0;
  setTime.tm_mday = 24;
  setTime.tm_mon = 11;
  setTime.tm_year = 130;
  const double ahead = std::difftime(std::mktime(&t), std::mktime(&setTime));
  EXPECT_GE(ahead, 0);
  // A minute leaves room for a slow machine, while a clock showing the computer's own time would
  // be far outside it.
  EXPECT_LE(ahead, 60) << "the clock goes on from the time it was set to";
  EXPECT_EQ(running[3], 2);

  // Unset, a running clock shows the computer's local time.
  TVirtualController fresh;
  fresh.WithMemory([](TVcMemory& m) { m.ClockRunning = true; });
  const std::time_t before = std::time(nullptr);
  auto out = Answer(fresh, Datagram({Request(11, 0x6C, {2, 6, 0, 7})}));
  ASSERT_EQ(out.size(), 1u);
  const Bytes now(out[0].begin() + 13, out[0].begin() + 20);
  std::tm local{};
  localtime_r(&before, &local);
  // The year is shown with two digits, so tm_year 130 would have to appear as 30.
  EXPECT_EQ(now[6], local.tm_year % 100);
  EXPECT_GE(now[4], 1);
  EXPECT_NE(now[5], 0);
}
