// The virtual controller's datagram log, short data replies, reset command, activation busy bit,
// file-store bounds and the program with real sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FileTestUtil.h"
#include "LinkFrames.h"
#include "TestEnvironment.h"

#include "common/PlcResetKeyword.h"
#include "platform/Tick.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcProgram.h"
#include "tools/virtual-controller/VcState.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

// The head of an absolute access: the count, then the address with its high byte first.
// Absolute(7, 0x00600010) gives 07 00 60 00 10.
Bytes Absolute(uint8_t count, uint32_t a) {
  return {count, static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 8),
          static_cast<uint8_t>(a)};
}

// The count byte already in the head is not adjusted, so the caller must give Absolute the size of
// the data appended here.
Bytes WithData(Bytes head, const Bytes& data) {
  head.insert(head.end(), data.begin(), data.end());
  return head;
}

// The first reply frame of the answer: 0xE5, the refusal, or the data of a long frame.
Bytes FirstReply(TVirtualController& vc, const Bytes& datagram) {
  auto out = vc.AnswerDatagram(datagram.data(), datagram.size());
  // An empty result stands for silence; the tests use it to tell no answer from a refusal.
  if (out.empty()) return {};
  const Bytes& d = out.back().Bytes;
  // The frame starts at byte 6, behind the datagram's own header.
  if (d[6] == 0xE5) return {0xE5};
  // A short frame is 10 dest source FC, so byte 9 is the function code that tells why it was
  // refused.
  if (d[6] == 0x10) return {0x10, d[9]};
  // In 68 L L 68 dest source FC the data starts at 6 + 7 = 13. L also counts dest, source and FC,
  // hence the 3: a status word comes with L = 5 and gives two bytes.
  return Bytes(d.begin() + 13, d.begin() + 13 + (d[7] - 3));
}

}  // namespace

TEST(VcConditions, LogNamesEveryRequestOfEveryDatagram) {
  TVirtualController vc;
  // Service 11 carries its address low byte first (34 12 is 0x1234), the absolute service 2 high
  // byte first; the log must give both as plain numbers.
  Bytes d = Datagram({Request(10, 0x6C, {}), Request(11, 0x6C, {3, 0x34, 0x12, 9}), Request(2, 0x6C, Absolute(7, 0x00600010))});
  vc.AnswerDatagram(d.data(), d.size());
  auto log = vc.DatagramLog();
  // Three requests in one datagram make one log entry with three frames.
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].Frames.size(), 3u);
  EXPECT_EQ(log[0].Frames[0].Service, 10);
  EXPECT_EQ(log[0].Frames[1].Area, 3);
  EXPECT_EQ(log[0].Frames[1].Address, 0x1234u);
  EXPECT_EQ(log[0].Frames[1].Length, 9u);
  EXPECT_EQ(log[0].Frames[2].Address, 0x00600010u);
  EXPECT_EQ(log[0].Frames[2].Length, 7u);
  vc.ClearDatagramLog();
  EXPECT_TRUE(vc.DatagramLog().empty());
}

TEST(VcConditions, ShortDataIsWellFormedAndOneByteShort) {
  TVirtualController vc;
  vc.InjectFault(TVcFault::ShortData);
  // The size comes from the frame's own length field, so 3 means that the field agrees with the
  // shortened data. The second read gets all 4 bytes: the fault is spent on one reply.
  EXPECT_EQ(FirstReply(vc, Datagram({Request(11, 0x6C, {2, 0, 0, 4})})).size(), 3u);
  EXPECT_EQ(FirstReply(vc, Datagram({Request(11, 0x6C, {2, 0, 0, 4})})).size(), 4u);
}

TEST(VcConditions, ResetKeywordSilencesTheControllerForItsTime) {
  TVirtualController vc;
  Bytes keyword(PLC_RESET_KEYWORD.begin(), PLC_RESET_KEYWORD.end());
  // Silent within its time: one far longer than any pause a loaded machine makes between two calls.
  vc.SetResetSilence(600000);
  // The reset command itself is still acknowledged; the silence starts with the next request.
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(5, PLC_RESET_ADDRESS), keyword))})), Bytes{0xE5});
  EXPECT_TRUE(FirstReply(vc, Datagram({Request(10, 0x6C, {})})).empty());
  // Answering again once it has passed.
  vc.SetResetSilence(200);
  FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(5, PLC_RESET_ADDRESS), keyword))}));
  // 50 ms more than the silence, so the status request after it must be answered with its two
  // bytes.
  SleepMs(250);
  EXPECT_EQ(FirstReply(vc, Datagram({Request(10, 0x6C, {})})).size(), 2u);
  // A negative time is not over after the 50 ms below; setting the time to 0 then ends the
  // silence.
  vc.SetResetSilence(-1);
  FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(5, PLC_RESET_ADDRESS), keyword))}));
  SleepMs(50);
  EXPECT_TRUE(FirstReply(vc, Datagram({Request(10, 0x6C, {})})).empty());
  vc.SetResetSilence(0);  // ends the silence
  EXPECT_EQ(FirstReply(vc, Datagram({Request(10, 0x6C, {})})).size(), 2u);
}

TEST(VcConditions, FileStoreOnlyInsideItsTwoMebibytesAndUpToItsLimit) {
  TVirtualController vc;
  Bytes ten(10, 0x5A);
  // A short frame with function code 1, which is how a refused service looks through FirstReply.
  Bytes refused = {0x10, 0x01};
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(10, vc::FileStore), ten))})), Bytes{0xE5});
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(10, vc::FileStore))})), ten);
  // Five bytes before the store and five inside it: a range that is only partly inside is refused
  // as a whole. The next write does the same at the far end.
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(10, vc::FileStore - 5), ten))})), refused);
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(10, vc::FileStore + vc::FileStoreSize - 5), ten))})),
            refused);
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(10, 0x00600000))})), refused);
  // The limit counts bytes written from here on, not addresses. The first ten stay within 15, the
  // second ten would make 20 and are refused although they go to the same place. The ten written
  // before the limit was set do not count, or the first would fail too.
  vc.SetFileStoreLimit(15);
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(10, vc::FileStore), ten))})), Bytes{0xE5});
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(10, vc::FileStore), ten))})), refused);
}

TEST(VcConditions, FileStoreIsErasedFlashOfItsOwnSizeOrNone) {
  TVirtualController vc;
  Bytes refused = {0x10, 0x01};
  EXPECT_EQ(vc::FileStore, 0x10000000u);
  // The last four bytes of the store are readable, and they read as erased.
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(4, vc::FileStore + vc::FileStoreSize - 4))})), Bytes(4, 0xFF));
  // the absolute memory (2, 3) is not the file store
  EXPECT_EQ(FirstReply(vc, Datagram({Request(3, 0x63, WithData(Absolute(2, vc::FileStore), Bytes{1, 2}))})), Bytes{0xE5});
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(2, vc::FileStore))})), Bytes(2, 0xFF));

  ASSERT_TRUE(vc.SetFileStoreSize(0x1000));
  // 0xFFC + 4 ends exactly at the size 0x1000; 0xFFE + 4 would end two bytes past it.
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(4, vc::FileStore + 0xFFC))})), Bytes(4, 0xFF));
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(4, vc::FileStore + 0xFFE))})), refused);

  // none: reads give zeros, writes are refused
  ASSERT_TRUE(vc.SetFileStoreSize(0));
  EXPECT_EQ(FirstReply(vc, Datagram({Request(35, 0x6C, Absolute(4, vc::FileStore))})), Bytes(4, 0));
  EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(2, vc::FileStore), Bytes{1, 2}))})), refused);
  // One byte above the maximum is turned down by the return value.
  EXPECT_FALSE(vc.SetFileStoreSize(TVirtualController::MaxFileStoreSize + 1));
}

TEST(VcConditions, FileStoreIsKeptInTheStateFile) {
  const std::string dir = MakeTestDir("vc-flash");
  {
    TVirtualController vc(dir);
    ASSERT_TRUE(vc.SetFileStoreSize(0x3000));
    EXPECT_EQ(FirstReply(vc, Datagram({Request(34, 0x63, WithData(Absolute(3, vc::FileStore + 0x100), Bytes{7, 0xFF, 9}))})),
              Bytes{0xE5});
    ASSERT_TRUE(vc.SaveState());
  }
  TVirtualController vc(dir);
  EXPECT_FALSE(vc.StateDamaged());
  std::vector<uint8_t> flash;
  vc.WithMemory([&](TVcMemory& m) { flash = m.Flash; });
  ASSERT_EQ(flash.size(), 0x3000u);
  EXPECT_EQ(flash[0x100], 7);
  EXPECT_EQ(flash[0x102], 9);
  // Three bytes were written but the middle one was 0xFF, the erased value, so just two bytes
  // differ from an erased store.
  EXPECT_EQ(std::count(flash.begin(), flash.end(), uint8_t{0xFF}), 0x3000 - 2);

  // a state file from before the file store had its flash loads with the default one
  const std::string oldDir = MakeTestDir("vc-flash-old");
  // Saved from untouched memory, so that the file ends in the blob of an erased flash, which the
  // cut below can remove by a fixed size.
  ASSERT_TRUE(SaveVcState(oldDir, TVcMemory(), nullptr));
  std::string state = GetFile(oldDir + "/controller.state");
  state.resize(state.size() - 8);  // the size and the empty blob of the erased flash
  PutFile(oldDir + "/controller.state", state);
  TVirtualController old(oldDir);
  EXPECT_FALSE(old.StateDamaged());
  old.WithMemory([&](TVcMemory& m) { flash = m.Flash; });
  EXPECT_EQ(flash, std::vector<uint8_t>(vc::FileStoreSize, 0xFF));
}

TEST(VcConditions, ActivationKeepsBit8ForTheGivenReads) {
  TVirtualController vc;
  vc.KeepBusyAfterActivate(2);
  // Bits 15 and 7 are set. The activation clears bit 15 and leaves bit 7, so the word settles at
  // 0x0080.
  vc.WithMemory([](TVcMemory& m) { m.Status = 0x8080; });
  EXPECT_EQ(FirstReply(vc, Datagram({Request(9, 0x63, {0x01, 0x41})})), Bytes{0xE5});
  std::vector<uint16_t> seen;
  for (int i = 0; i < 4; ++i) {
    Bytes s = FirstReply(vc, Datagram({Request(10, 0x6C, {})}));
    seen.push_back(static_cast<uint16_t>((s[0] << 8) | s[1]));
  }
  // Bit 8 (0x0100) shows in exactly the two reads asked for; the third is already without it.
  EXPECT_EQ(seen, (std::vector<uint16_t>{0x0180, 0x0180, 0x0080, 0x0080}));
}

TEST(VcConditions, ProgramHeaderGivesRealSizes) {
  TVirtualController vc;
  vc.WithMemory([](TVcMemory& m) { PutVcProgram(m, TVcProgram{'G', 1000, 100, 1026, 0x3}); });
  // The size is the first number plus 16 times the second: 1000 + 16 * 100 = 2600.
  EXPECT_EQ(VcProgramSize(TVcProgram{'G', 1000, 100, 1026, 0}), 2600u);
  // A program of type S has no table, whatever table size it is given.
  EXPECT_EQ(VcTableSize(TVcProgram{'S', 1000, 100, 700, 0}), 0u);
  vc.WithMemory([](TVcMemory& m) {
    EXPECT_EQ(m.Identification[11], 'G');
    // Run over the data together with its stored check word, the CRC comes out as 0, so nothing
    // has to be compared.
    EXPECT_EQ(VcCrcRegister(m.Identification.data(), 68), 0);
    Bytes h;
    m.ReadAbsolute(vc::ProgramArea, 42, h);
    EXPECT_EQ(h[6] << 8 | h[7], 1000);
    EXPECT_EQ(h[8] << 8 | h[9], 100);
    EXPECT_EQ(h[38] << 8 | h[39], 1026);
    EXPECT_EQ(h[12] >> 4, 3);
    // The high four bits of byte 12 hold the program's last field, here 3, and are not covered by
    // the CRC. They must be cleared before the check.
    h[12] &= 0x0F;
    EXPECT_EQ(VcCrcRegister(h.data(), 42), 0);
    Bytes t;
    m.ReadAbsolute(vc::TableArea, 1026, t);
    // The entries walk from offset 2 to the end exactly.
    std::size_t at = 2;
    while (at + 4 <= t.size()) at += 4 + ((t[at] << 8 | t[at + 1]) + 1u) / 2 * 2;
    EXPECT_EQ(at, t.size());
  });
}
