/*
 * Checks how a controller's network settings block is read and patched, first on blocks built byte
 * by byte, then through the flash of the test controller. A block is a length N, two version
 * bytes, a list of records and a 16-bit sum placed after the N bytes it covers. The helpers
 * assemble such blocks, ReadNetworkSettings turns them into address texts, and PatchNetworkBlock
 * returns the bytes to write or a refusal. The last test goes the whole way round: read, patch,
 * write and read again.
 */
#include "online/NetworkBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// A block of version 2.1 with the records given, the sum appended and padded to the read length.
TBytes Block(const TBytes& records, bool pad = true) {
  TBytes b{0, 0, 2, 1};
  b.insert(b.end(), records.begin(), records.end());
  // N counts the four header bytes and the records but not the sum. It must be stored before the
  // sum is taken, because the sum covers it too.
  const size_t n = b.size();
  b[0] = static_cast<uint8_t>(n >> 8);
  b[1] = static_cast<uint8_t>(n);
  const uint16_t sum = NetworkBlockSum(b);
  b.push_back(static_cast<uint8_t>(sum >> 8));
  b.push_back(static_cast<uint8_t>(sum));
  // The filler plays the bytes that follow the block in a read of fixed length. resize also cuts,
  // so the records must leave N + 2 within that length.
  if (pad) b.resize(kNetworkBlockReadLength, 0xEE);
  return b;
}

// resize makes each item exactly size bytes long: the 12 address bytes gain two of 0x77 at the
// default 14, and lose the gateway at size 8.
TBytes NetworkRecord(std::initializer_list<TBytes> items, uint8_t size = 14) {
  TBytes r{2, static_cast<uint8_t>(items.size()), size, 0x5A};
  for (const TBytes& item : items) {
    TBytes i = item;
    i.resize(size, 0x77);
    r.insert(r.end(), i.begin(), i.end());
  }
  return r;
}

const TBytes kOffice{192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1};
const TBytes kEnd{0xFF, 0, 0, 0};

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(NetworkBlock, TheSmallestBlockSumsTo266) {
  const TBytes b = Block(kEnd, false);
  // The sum adds up the bytes: 8 + 2 + 1 + 255 = 266, stored as 0x010A with the high byte first.
  EXPECT_EQ(b, (TBytes{0x00, 0x08, 0x02, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x0A}));
  EXPECT_FALSE(ReadNetworkSettings(b));  // valid, but no network record to show
  EXPECT_FALSE(PatchNetworkBlock(b, "10.0.0.1", "255.0.0.0", "0.0.0.0").Ok());
}

TEST(NetworkBlock, TheWalkStepsOverOtherRecordsAndUsesTheFirstNetworkItem) {
  // Two items of 3 bytes after a 4-byte header: the walk must step over 10 bytes to land on the
  // next record.
  const TBytes before = {0x11, 2, 3, 0, 9, 9, 9, 9, 9, 9};
  const TBytes second{10, 0, 0, 9, 255, 0, 0, 0, 10, 0, 0, 1};
  const TBytes b = Block(Concat({before, NetworkRecord({kOffice, second}), NetworkRecord({second}), kEnd}));
  const auto s = ReadNetworkSettings(b);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->IP, "192.168.001.010");
  EXPECT_EQ(s->Mask, "255.255.255.000");
  EXPECT_EQ(s->Gateway, "192.168.001.001");

  const TNetworkPatch p = PatchNetworkBlock(b, "10.1.2.3", "255.255.0.0", "0.0.0.0");
  ASSERT_TRUE(p.Ok()) << p.Refusal;
  const size_t n = static_cast<size_t>(b[0]) << 8 | b[1];
  // The patch leaves the filler out: N is 4 + 10 + 32 + 18 + 4 = 68, so 70 bytes are to be
  // written.
  ASSERT_EQ(p.Bytes.size(), n + 2);
  const auto after = ReadNetworkSettings(p.Bytes);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->IP, "010.001.002.003");
  EXPECT_EQ(after->Mask, "255.255.000.000");
  EXPECT_EQ(after->Gateway, "000.000.000.000");
  // Only the first item changed: the rest of it, the second item, the second record and the
  // record headers are as read; the sum covers the new bytes.
  TBytes expected(b.begin(), b.begin() + static_cast<long>(n + 2));
  const size_t item = 4 + before.size() + 4;
  const TBytes typed{10, 1, 2, 3, 255, 255, 0, 0, 0, 0, 0, 0};
  std::copy(typed.begin(), typed.end(), expected.begin() + static_cast<long>(item));
  const uint16_t sum = NetworkBlockSum(std::span<const uint8_t>(expected).first(n));
  expected[n] = static_cast<uint8_t>(sum >> 8);
  expected[n + 1] = static_cast<uint8_t>(sum);
  EXPECT_EQ(p.Bytes, expected);
}

TEST(NetworkBlock, TypeOneItemsAreResetWhateverTheyHeld) {
  const TBytes typeOne{1, 2, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const TBytes b = Block(Concat({typeOne, NetworkRecord({kOffice}), kEnd}));
  const TNetworkPatch p = PatchNetworkBlock(b, "192.168.1.10", "255.255.255.0", "192.168.1.1");
  ASSERT_TRUE(p.Ok());
  // The typed addresses equal the stored ones, so the difference comes from the type 1 record
  // alone. Its items start at offset 8; the first eight bytes of each get fixed values and the
  // last two stay.
  EXPECT_EQ(TBytes(p.Bytes.begin() + 8, p.Bytes.begin() + 18),
            (TBytes{0x02, 0x00, 0x0E, 0x0A, 0, 0, 0, 0, 9, 10}));
  EXPECT_EQ(TBytes(p.Bytes.begin() + 18, p.Bytes.begin() + 28),
            (TBytes{0x02, 0x00, 0x0E, 0x0A, 0, 0, 0, 0, 19, 20}));
}

TEST(NetworkBlock, BlocksThatWouldNotReadBackTheSameAreNeitherShownNorWritten) {
  TBytes v20 = Block(Concat({NetworkRecord({kOffice}), kEnd}));
  v20[3] = 0;
  TBytes v31 = v20;
  v31[2] = 3;
  v31[3] = 1;
  TBytes tooLong = Block(Concat({NetworkRecord({kOffice}), kEnd}));
  tooLong[0] = 0;
  tooLong[1] = 237;  // N + 2 beyond the 238 bytes read
  TBytes pastEnd = Block(Concat({NetworkRecord({kOffice}), kEnd}));
  pastEnd[5] = 200;  // 200 items of 14 bytes cannot fit
  TBytes shortRead = Block(Concat({NetworkRecord({kOffice}), kEnd}));
  // N is 4 + 18 + 4 = 26 here, so 28 bytes are needed and ten end inside the item.
  shortRead.resize(10);
  const TBytes smallItem = Block(Concat({NetworkRecord({kOffice}, 8), kEnd}));
  struct Case {
    const char* Name;
    TBytes Bytes;
  } cases[] = {{"version 2.0", v20}, {"version 3.1", v31}, {"N over 236", tooLong}, {"count x size", pastEnd},
               {"short read", shortRead}, {"nothing read", {}}, {"item under 12 bytes", smallItem}};
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadNetworkSettings(c.Bytes)) << c.Name;
    const TNetworkPatch p = PatchNetworkBlock(c.Bytes, "10.0.0.1", "255.0.0.0", "10.0.0.254");
    EXPECT_FALSE(p.Ok()) << c.Name;
    EXPECT_TRUE(p.Bytes.empty()) << c.Name;
  }
}

TEST(NetworkBlock, AddressTextsAreTakenPartByPart) {
  struct Case {
    const char* Text;
    std::array<uint8_t, 4> Bytes;
  } cases[] = {{"192.168.001.010", {192, 168, 1, 10}}, {"0.0.0.0", {0, 0, 0, 0}}, {"10.0.0", {10, 0, 0, 0}},
               {"1a.2.3.4", {0, 2, 3, 4}},            {"300.1.1.1", {44, 1, 1, 1}}, {"", {0, 0, 0, 0}}};
  // A missing or non-numeric part gives 0 without spoiling the others, and a number keeps its low
  // byte: 300 - 256 = 44.
  for (const Case& c : cases) EXPECT_EQ(AddressTextBytes(c.Text), c.Bytes) << c.Text;
}

}  // namespace

#include "tests/link/CommThreadFixture.h"

namespace {

class NetworkBlockOnTheController : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    ConnectAndStart();
  }
  // ASSERT does not compile in a function that returns a value; with EXPECT a failed read also
  // still reaches FinishCommunicate.
  std::vector<uint8_t> ReadBlock() {
    std::vector<uint8_t> stream;
    bool opened = false;
    EXPECT_TRUE(Thread->StartCommunicate(opened));
    EXPECT_TRUE(Thread->ReadFlash(kNetworkBlockReadAddress, kNetworkBlockReadLength, stream));
    Thread->FinishCommunicate(opened);
    return stream;
  }
};

TEST_F(NetworkBlockOnTheController, AWrittenBlockReadsBackWithTheNewAddresses) {
  const std::vector<uint8_t> before = ReadBlock();
  ASSERT_EQ(before.size(), kNetworkBlockReadLength);
  const auto shown = ReadNetworkSettings(before);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->IP, "192.168.001.010");
  // The block lies outside the file store: a full file store does not stop its write.
  Controller.SetFileStoreLimit(0);
  const TNetworkPatch patch = PatchNetworkBlock(before, "10.0.0.7", "255.255.255.0", "0.0.0.0");
  ASSERT_TRUE(patch.Ok()) << patch.Refusal;
  ASSERT_TRUE(WriteToFlash(Thread.get(), kNetworkBlockWriteAddress, patch.Bytes.data(),
                           static_cast<uint32_t>(patch.Bytes.size())));
  // The settings come from a fresh read, not from the patch, so the check covers what the
  // controller stored.
  const auto after = ReadNetworkSettings(ReadBlock());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->IP, "010.000.000.007");
  EXPECT_EQ(after->Gateway, "000.000.000.000");
}

}  // namespace
