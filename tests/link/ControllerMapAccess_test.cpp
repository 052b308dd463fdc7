// The controller map and the identification entry over the communication thread, against the
// virtual controller.
#include <gtest/gtest.h>

#include "CommThreadFixture.h"
#include "link/ControllerMapAccess.h"
#include "tools/virtual-controller/VcDefaultState.h"

namespace {

// Checks how the controller map is put together from the controller's words and the defaults, and
// how the identification entry is read, written and activated at the place that map names. Tests
// arrange the virtual controller's memory, usually before connecting, because the thread works
// from a copy of the map. A change made after connecting therefore has to be followed by a fresh
// GetTOrvanMap before the entry is used. Numbered supplies an entry that starts 1, 2, 3, so
// shifted, cut or cleared bytes show up in a comparison.
TIDInfo Numbered() {
  TIDInfo e;
  for (std::size_t i = 0; i < TIDInfo::Size; ++i) e.Bytes[i] = static_cast<uint8_t>(i + 1);
  return e;
}

class ControllerMap : public CommThreadTest {
 protected:
  // A map of its own beside the defaults: other data spaces, an event-log ring, entry words.
  void PublishOwnMap() {
    Controller.WithMemory([](TVcMemory& m) {
      m.PutMapWord(5, 100);
      m.PutMapWord(7, 200);
      m.PutMapWord(11, 20000);
      m.PutMapWord(13, 1000);
      m.PutMapWord(17, 50);
      m.PutMapWord(23, 60);
      m.PutMapWord(127, 99);
      m.PutMapWord(239, 98);
      m.PutMapWord(325, 0x1234);
      m.PutMapWord(327, 0x0041);
    });
  }
  // Word 329 holds the table index of the identification entry and word 331 its length; both
  // decide where SetTIDInfo writes and how much.
  void SetIDInfoPlace(uint16_t index, uint16_t length) {
    Controller.WithMemory([&](TVcMemory& m) {
      m.PutMapWord(329, index);
      m.PutMapWord(331, length);
    });
  }
  void ClearStatusBit15() {
    // The old handler is captured before SetHandler replaces it, so the wrapper calls the original
    // and not itself. The status word comes high byte first, so masking the first byte with 0x7F
    // clears bit 15.
    Controller.SetHandler(10, [inner = Controller.Handler(10)](TVcMemory& m, const TVcRequest& r) {
      TVcReply reply = inner(m, r);
      if (reply.Data.size() == 2) reply.Data[0] &= 0x7F;
      return reply;
    });
  }
};

TEST(GetTOrvanMap, WithoutThreadTheDefaultsOverZeros) {
  TOrvanMap map;
  // The fill makes a byte that is neither zeroed nor given a default stand out; word 125 below has
  // no default and must read 0.
  map.Bytes.fill(0x5A);
  ASSERT_TRUE(GetTOrvanMap(nullptr, &map, true));
  EXPECT_EQ(map.Bytes, DefaultOrvanMap().Bytes);
  EXPECT_EQ(map.Word(125), 0);
  EXPECT_EQ(map.Word(TOrvanMap::IndxDataSpaceNoREM), 17112);
  EXPECT_FALSE(GetTOrvanMap(nullptr, nullptr, false));
}

TEST_F(ControllerMap, RunningControllerGivesItsOwnMap) {
  PublishOwnMap();
  ConnectAndStart();
  TOrvanMap map;
  ASSERT_TRUE(GetTOrvanMap(Thread.get(), &map, false));
  EXPECT_EQ(map.Word(5), 100);
  EXPECT_EQ(map.Word(23), 60);
  // The low word comes first: 0x1234 at 325 and 0x0041 at 327 join to 0x00411234.
  EXPECT_EQ(map.DWord(325), 0x00411234u);
  // A fresh read sees what changed since the connection.
  Controller.WithMemory([](TVcMemory& m) { m.PutMapWord(13, 1234); });
  bool fresh = false;
  ASSERT_TRUE(GetTOrvanMap(Thread.get(), &map, true, &fresh));
  EXPECT_TRUE(fresh);
  EXPECT_EQ(map.Word(13), 1234);
  // The fresh read also renews the thread's own copy, not just the caller's map.
  EXPECT_EQ(TOrvanMap{Thread->GetMapCopy()}.Word(13), 1234);
}

TEST_F(ControllerMap, HaltedControllerGetsTheDefaultsOverItsMap) {
  PublishOwnMap();
  SetIDInfoPlace(7, 99);
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
  ConnectAndStart();
  ASSERT_EQ(Thread->CommState(), csHalt);
  TOrvanMap map;
  ASSERT_TRUE(GetTOrvanMap(Thread.get(), &map, false));
  // The thread's copy keeps the controller's own words, 100 at word 5; the defaults are laid only
  // over the map handed out, which then reads 2. Words 325 to 331 have no default and come through
  // unchanged.
  TOrvanMap expected{Thread->GetMapCopy()};
  EXPECT_EQ(expected.Word(5), 100);
  ApplyOrvanMapDefaults(expected);
  EXPECT_EQ(map.Bytes, expected.Bytes);
  EXPECT_EQ(map.Word(5), 2);
  EXPECT_EQ(map.Word(239), DefaultOrvanMap().Word(239));
  EXPECT_EQ(map.DWord(325), 0x00411234u);
  EXPECT_EQ(map.Word(329), 7);
  EXPECT_EQ(map.Word(331), 99);
}

TEST_F(ControllerMap, FailedFreshReadLaysTheDefaultsOverTheOldCopy) {
  PublishOwnMap();
  ConnectAndStart();
  bool opened = false;
  // Holding the link keeps the loop's polls from using up the injected faults or failing on them.
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  Controller.InjectFault(TVcFault::CorruptCheck, 1000);
  TOrvanMap map;
  bool fresh = true;
  // The call succeeds although the read failed, so only the fresh flag tells the caller that the
  // map is the old copy under the defaults.
  EXPECT_TRUE(GetTOrvanMap(Thread.get(), &map, true, &fresh));
  Controller.ClearFaults();
  Thread->FinishCommunicate(opened);
  EXPECT_FALSE(fresh);
  EXPECT_EQ(map.Word(5), 2);
  EXPECT_EQ(map.DWord(325), 0x00411234u);
}

TEST_F(ControllerMap, IdentificationEntryOfLengthZeroIsNeitherReadNorWritten) {
  SetIDInfoPlace(0, 0);
  ConnectAndStart();
  const auto before = Absolute(Controller, vc::TableArea + vc::TableEntryOffset(0), 118);
  TIDInfo entry = Numbered();
  EXPECT_FALSE(GetTIDInfo(Thread.get(), &entry));
  EXPECT_EQ(entry.Bytes, TIDInfo{}.Bytes);
  // The failed read above has zeroed the entry, so it is filled again before the write is tried.
  entry = Numbered();
  EXPECT_FALSE(SetTIDInfo(Thread.get(), &entry));
  EXPECT_EQ(WritesInto(Controller, vc::TableArea, vc::TableAreaSize), 0u);
  EXPECT_EQ(Absolute(Controller, vc::TableArea + vc::TableEntryOffset(0), 118), before);
  EXPECT_FALSE(GetTIDInfo(nullptr, &entry));
  EXPECT_FALSE(SetTIDInfo(nullptr, &entry));
}

TEST_F(ControllerMap, WriteThenReadTheEntryAndActivate) {
  ConnectAndStart();
  const TIDInfo written = Numbered();
  ASSERT_TRUE(SetTIDInfo(Thread.get(), &written));
  // Exactly one activation command follows the write.
  EXPECT_EQ(Controller.CommandWords(), std::vector<uint16_t>{0x0141});
  TIDInfo back;
  ASSERT_TRUE(GetTIDInfo(Thread.get(), &back));
  EXPECT_EQ(back.Bytes, written.Bytes);
}

TEST_F(ControllerMap, WrittenLengthFollowsTheMap) {
  struct TCase {
    uint16_t Index, Length;
    uint32_t EntryAt;
  };
  ConnectAndStart();
  for (const TCase c : {TCase{1, 120, vc::TableEntryOffset(1)}, TCase{0, 100, vc::TableEntryOffset(0)}}) {
    SCOPED_TRACE(c.Length);
    SetIDInfoPlace(c.Index, c.Length);
    ASSERT_TRUE(PumpPolls(1));
    TOrvanMap fresh;
    ASSERT_TRUE(GetTOrvanMap(Thread.get(), &fresh, true));
    const TIDInfo entry = Numbered();
    ASSERT_TRUE(SetTIDInfo(Thread.get(), &entry));
    // On the controller an entry is a two-byte length, high byte first, and then its data, so a
    // length of 120 is stored as 00 78.
    const auto wire = Absolute(Controller, vc::TableArea + c.EntryAt, 2u + c.Length);
    EXPECT_EQ(wire[0] << 8 | wire[1], c.Length);
    // The map's length decides, not the size of TIDInfo: a length of 100 cuts the entry off, while
    // places from TIDInfo::Size on are filled with zeros.
    for (std::size_t i = 0; i < c.Length; ++i)
      ASSERT_EQ(wire[2 + i], i < TIDInfo::Size ? entry.Bytes[i] : 0) << i;
  }
}

TEST_F(ControllerMap, NoActivationWithoutStatusBit15) {
  ConnectAndStart();
  ClearStatusBit15();
  const TIDInfo entry = Numbered();
  // With bit 15 clear the write still counts as a success; only the activation command is left
  // out.
  EXPECT_TRUE(SetTIDInfo(Thread.get(), &entry));
  EXPECT_TRUE(Controller.CommandWords().empty());
}

TEST_F(ControllerMap, ActivationThatNeverEndsFailsAfterFiveSeconds) {
  ConnectAndStart();
  Controller.KeepBusyAfterActivate(-1);
  const TIDInfo entry = Numbered();
  const uint32_t start = GetTickCount();
  EXPECT_FALSE(SetTIDInfo(Thread.get(), &entry));
  const uint32_t took = TicksSince(start, GetTickCount());
  // The lower bound shows that the full timeout was waited out, the upper one leaves room for the
  // exchanges around it. The command is sent once and not repeated during the wait.
  EXPECT_GE(took, kIDInfoActivationTimeoutMs);
  EXPECT_LT(took, kIDInfoActivationTimeoutMs + 3000);
  EXPECT_EQ(Controller.CommandWords(), std::vector<uint16_t>{0x0141});
}

TEST_F(ControllerMap, EntryLongerThanTheBufferIsNotRead) {
  // Entry 2 holds 300 bytes; a map length of 114 gives a buffer of 228.
  Controller.WithMemory([](TVcMemory& m) { PutTableEntry(m, vc::TableArea + vc::TableEntryOffset(2), std::vector<uint8_t>(300, 0xAB)); });
  SetIDInfoPlace(2, 114);
  ConnectAndStart();
  TIDInfo entry = Numbered();
  EXPECT_FALSE(GetTIDInfo(Thread.get(), &entry));
  EXPECT_EQ(entry.Bytes, TIDInfo{}.Bytes);
  // With a length that gives room for it, the first 114 bytes come back.
  SetIDInfoPlace(2, 150);
  ASSERT_TRUE(PumpPolls(1));
  TOrvanMap fresh;
  ASSERT_TRUE(GetTOrvanMap(Thread.get(), &fresh, true));
  // By the same doubling a map length of 150 gives a buffer of 300, just enough for the entry's
  // 300 bytes.
  EXPECT_TRUE(GetTIDInfo(Thread.get(), &entry));
  EXPECT_EQ(entry.Bytes[0], 0xAB);
  EXPECT_EQ(entry.Bytes[113], 0xAB);
}

TEST_F(ControllerMap, RefusedAccessGivesAZeroMap) {
  ConnectAndStart();
  Thread->Terminate();
  TOrvanMap map;
  map.Bytes.fill(1);
  // When the thread refuses access the map is zeroed and gets no defaults, unlike the call without
  // a thread or the one whose fresh read fails.
  EXPECT_FALSE(GetTOrvanMap(Thread.get(), &map, true));
  EXPECT_EQ(map.Bytes, TOrvanMap{}.Bytes);
  TIDInfo entry;
  EXPECT_FALSE(GetTIDInfo(Thread.get(), &entry));
}

}  // namespace
