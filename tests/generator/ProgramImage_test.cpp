// The compile into the controller image, on the virtual controller's base program: tables, the
// saved entries, labels, padding and checksums, listings and every kind of bad image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "generator/busconfig/Fcehardware.h"
#include "generator/image/ImageHeader.h"
#include "InstructionDecoder.h"
#include "generator/image/ProgramImage.h"
#include "link/SynTarBusL1.h"
#include "platform/ByteOrder.h"
#include "model/GsmRecords.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Words in the image are stored high byte first, unlike the pointers and label numbers in block
// data. The caller must keep the offset inside the buffer; nothing is checked here.
uint16_t Big16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
uint32_t Big32(const Bytes& b, std::size_t at) { return (static_cast<uint32_t>(Big16(b, at)) << 16) | Big16(b, at + 2); }

// Takes the map out of the virtual controller's R memory, so that its label numbers and table
// offsets belong to the same controller as the base image.
TOrvanMap VcMap() {
  TVcMemory m;
  BuildDefaultState(m, true);
  TOrvanMap map;
  std::copy_n(m.R.begin() + vc::MapRAddress, kOrvanMapSize, map.Bytes.begin());
  return map;
}

// Writes the firmware files into a test directory and reads the program image back. The check is
// an EXPECT because a function that returns a value cannot use ASSERT; if the writing fails, the
// test goes on with whatever was read.
Bytes BaseImage() {
  const std::string dir = MakeTestDir("program-image-base");
  EXPECT_TRUE(WriteVcFirmwareFiles(dir, '2', '5'));
  const std::string image = GetFile(dir + "/ORVAN_CPU_E2.58R");
  return Bytes(image.begin(), image.end());
}

// For a label block DataOffset carries the label number, not a place in the data space.
std::unique_ptr<TUsedIO> Label(uint16_t number, const char* name) {
  auto block = std::make_unique<TUsedIO>(fbcai, nullptr, name);
  block->DataOffset = number;
  return block;
}

// A ready compile job with the two labels the map names. C holds plain pointers to Map, AreaMap
// and the start label, all inside or owned by the bench, so a bench has to stay where it was built
// and must not be copied into another.
struct TBench {
  TBench() {
    Start = Label(Map.Word(TOrvanMap::StartBlock), "str_IL");
    End = Label(Map.Word(TOrvanMap::EndBlock), "end_IL");
    C.Map = &Map;
    C.StartBlock = Start.get();
    C.Bases = {0x4000, 0x6000, 0, 0x2000};
    C.AreaMap = &AreaMap;
  }
  // Compiles a copy of the base image with "str_IL", "end_IL" and the blocks.
  bool Compile(Bytes& image, std::vector<TUsedIO*> blocks = {}, std::string* reason = nullptr) {
    // The list is built anew on each call, so one bench can compile several images without blocks
    // piling up. The start and end labels come first, which fixes where the code of the other
    // blocks begins.
    C.Blocks = {Start.get(), End.get()};
    C.Blocks.insert(C.Blocks.end(), blocks.begin(), blocks.end());
    return CompileImage(image, C, reason);
  }
  std::size_t Code() const { return Big16(Image, kImageCodeAreaWord); }

  TOrvanMap Map = VcMap();
  TPointerAreaMap AreaMap = DefaultPointerAreaMap();
  Bytes Image = BaseImage();
  std::unique_ptr<TUsedIO> Start, End;
  TImageCompile C;
};

// Encodes to six bytes: 1500 gives 00 9C 00 00 05 DC, two bytes of operation and then the operand,
// high byte first. The expected lengths in the tests count on this.
TInstrukce LoadImmediate(int32_t value) { return TInstrukce{.Op = 1, .Kind = 0x100, .Operand = value}; }
// Encodes to two bytes, the smallest step for moving the end of the code in the padding test.
TInstrukce OrAccumulator() { return TInstrukce{.Op = 8, .Kind = 0x800, .Operand = 0}; }

}  // namespace

// The header word depends on which branches hold more than one slot. A count of 1 is the master
// alone and does not count as units.
TEST(ProgramImage, HeaderWord36FollowsTheSlotCounts) {
  struct TCase {
    const char* Name;
    int Master, Branch, Count;
    bool Pavrel;
    uint16_t Word;
  };
  const TCase cases[] = {
      {"master 0 line 1 holds units", 0, 1, 2, false, 60},
      {"master 0 line 1 holds only its master", 0, 1, 1, false, 40},
      {"master 1 line 0", 1, 0, 2, false, 100},
      {"master 1 line 1", 1, 1, 3, false, 100},
      {"master 2 line 1", 2, 1, 2, false, 140},
      {"/PAVREL", 2, 1, 2, true, 40},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBusConfiguration bus;
    for (int m = 0; m < 3; ++m)
      for (int b = 0; b < 2; ++b) bus.Bytes[TBusConfiguration::BranchHeaderOffset(m, b) + kBranchSlotCount] = 1;
    // Set before the case's own value, because the second case overwrites this very branch with 1
    // and so gets 40. In the master 1 and 2 cases it stays at 2, which shows that their 100 and
    // 140 win over 60.
    bus.Bytes[TBusConfiguration::BranchHeaderOffset(0, 1) + kBranchSlotCount] = 2;
    bus.Bytes[TBusConfiguration::BranchHeaderOffset(c.Master, c.Branch) + kBranchSlotCount] =
        static_cast<uint8_t>(c.Count);
    EXPECT_EQ(ImageBusWord(&bus, c.Pavrel), c.Word);
  }
  // Later rules win: units on masters 1 and 2 give 140.
  TBusConfiguration bus;
  bus.Bytes[TBusConfiguration::BranchHeaderOffset(0, 1) + kBranchSlotCount] = 2;
  bus.Bytes[TBusConfiguration::BranchHeaderOffset(1, 0) + kBranchSlotCount] = 2;
  bus.Bytes[TBusConfiguration::BranchHeaderOffset(2, 0) + kBranchSlotCount] = 2;
  EXPECT_EQ(ImageBusWord(&bus, false), 140);
}

// Compiles the same blocks twice, the second time on top of the first result, and expects
// identical bytes.
TEST(ProgramImage, AFirmwareImageGetsTagsAndSaveAreaAndCompilesAgainToTheSameFile) {
  TBench t;
  const Bytes base = t.Image;
  const std::size_t info = Big16(base, 2);
  // Two steps: the header word gives the place of another word, and that word gives the save area.
  const std::size_t save = Big16(base, Big16(base, kImageSaveAreaWord));
  const std::size_t labels = Big16(base, kImageLabelTableWord);
  auto compileOnce = [&](Bytes& image) {
    auto block = Label(20, "block");
    block->Code1 = {LoadImmediate(1500), OrAccumulator()};
    block->Code2 = {OrAccumulator()};
    return t.Compile(image, {block.get()});
  };
  Bytes first = base;
  ASSERT_TRUE(compileOnce(first));
  // The literal is split because "\0" followed by the digit 0 would be read as one octal escape
  // and swallow the digit. The 14 bytes are 4 + 4 + 5 and the closing zero of "Profi".
  EXPECT_EQ(std::memcmp(first.data() + info + 21, "OXR\0" "0.0\0" "Profi", 14), 0);
  // The save area keeps the controller's own entries and length.
  EXPECT_EQ(Big32(first, save + kSavedStartLabel), Big32(base, labels + 4 * vc::StartLabel));
  EXPECT_EQ(Big32(first, save + kSavedEndLabel), Big32(base, labels + 4 * vc::EndLabel));
  EXPECT_EQ(Big16(first, save + kSavedCodeUnits), vc::OwnCodeUnits);
  // The controller's code stays in front, its CRC dropped; the start label now points behind it.
  const std::size_t code = vc::CodeAreaOffset;
  EXPECT_TRUE(std::equal(base.begin() + code, base.begin() + code + 14, first.begin() + code));
  EXPECT_EQ(Big32(first, labels + 4 * vc::StartLabel), code + 14);
  EXPECT_EQ(Big16(first, code + 14), 0x0364);
  // Label 20 lies 12 bytes behind the controller's code, because the empty start and end labels
  // take six bytes each.
  EXPECT_EQ(Big32(first, labels + 4 * 20), code + 14 + 12);
  // Header and code checks: both residues 0.
  EXPECT_EQ(ImageHeaderCrc(first.data(), 42), 0);
  EXPECT_EQ(TSynTarBusL1::CalcCrc16(first.data() + code, first.size() - code), 0);
  EXPECT_EQ(first.size(), code + 16u * Big16(first, kImageCodeUnitsWord));
  EXPECT_EQ(t.C.CodeLength, first.size() - code);
  EXPECT_EQ(Big16(first, kImageBusWord), 60);

  // The input is now an image whose label table already points at generated code. The compile has
  // to go by the saved entries and length; if it took the table's entries as the controller's own,
  // it would save the wrong ones and the files would differ.
  Bytes second = first;
  ASSERT_TRUE(compileOnce(second));
  EXPECT_EQ(second, first);
}

TEST(ProgramImage, TablesGoToTheirMapOffsetsInTheTableArea) {
  TBench t;
  const Bytes codes(3000, 7);
  const Bytes archive(kIOArchiveTableBytes, 0x5A);
  // Each table has a map word for its offset, its bytes and a name. The name is what the failure
  // text shows, as the second half checks with "IO archive".
  t.C.Tables = {{TOrvanMap::TabFBcode, codes, "block code"}, {TOrvanMap::IOArchiveTable, archive, "IO archive"}};
  Bytes image = t.Image;
  ASSERT_TRUE(t.Compile(image));
  const std::size_t area = Big16(image, kImageTableAreaWord);
  // The block codes are expected at the very start of the table area, while the archive below is
  // found through its map offset.
  EXPECT_EQ(Bytes(image.begin() + area, image.begin() + area + 3000), codes);
  const std::size_t at = area + t.Map.Word(TOrvanMap::IOArchiveTable);
  EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + kIOArchiveTableBytes), archive);
  // A table past the area's end fails the compile and leaves the image alone.
  t.Map.SetWord(TOrvanMap::IOArchiveTable, 23000);
  Bytes again = t.Image;
  std::string reason;
  EXPECT_FALSE(t.Compile(again, {}, &reason));
  EXPECT_NE(reason.find("IO archive"), std::string::npos);
  EXPECT_EQ(again, t.Image);
}

// An empty label is still callable: 03 64 opens it, 00 1E is its number 30 and 02 1C returns.
TEST(ProgramImage, AnEmptyLabelBlockGivesSixBytes) {
  TBench t;
  auto block = Label(30, "empty");
  Bytes with = t.Image, without = t.Image;
  ASSERT_TRUE(t.Compile(without));
  ASSERT_TRUE(t.Compile(with, {block.get()}));
  const std::size_t labels = Big16(with, kImageLabelTableWord);
  // A label table entry is four bytes and holds an offset from the start of the image.
  const std::size_t at = Big32(with, labels + 4 * 30);
  EXPECT_EQ(Bytes(with.begin() + at, with.begin() + at + 6), (Bytes{0x03, 0x64, 0x00, 30, 0x02, 0x1C}));
}

TEST(ProgramImage, TheEndLabelClearsTheTriggerBitsItIsGiven) {
  TBench t;
  // Tells the compile which label gets the ClearTriggers instructions. The bench leaves it unset,
  // so a test with triggers has to set it.
  t.C.EndBlock = t.End.get();
  const int32_t trigger = static_cast<int32_t>(MakePointer(paR, 17116, 3, &t.AreaMap));
  t.C.ClearTriggers = {{.Op = 1, .Kind = 0x400, .Operand = trigger}, {.Op = 13, .Kind = 0x400, .Operand = trigger}};
  Bytes image = t.Image;
  ASSERT_TRUE(t.Compile(image));
  const std::size_t labels = Big16(image, kImageLabelTableWord);
  // The label itself is two words, its opening code and its number, so the first instruction
  // starts four bytes in.
  std::size_t at = Big32(image, labels + 4u * t.Map.Word(TOrvanMap::EndBlock)) + 4;  // past the label
  std::vector<uint32_t> addresses;
  for (const char* want : {"LD", "RES"}) {
    SCOPED_TRACE(want);
    const auto decoded = DecodeInstruction(std::span<const uint8_t>(image).subspan(at, 4));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Mnemonic, want);
    EXPECT_EQ(decoded->Bit, 3);
    addresses.push_back(decoded->Address);
    at += 4;
  }
  // Both instructions must meet the same bit: the load reads the trigger and the reset clears it.
  EXPECT_EQ(addresses[0], addresses[1]);
  EXPECT_EQ(Big16(image, at), 0x021C);  // RET
}

// A group block makes its labels from its lists: list 0 belongs to the first label, 40, and list 7
// to the eighth, 47, which then goes on with list 8.
TEST(ProgramImage, ABinaryGroupRunsEightLabelsAndLabelEightAlsoRunsListNine) {
  TBench t;
  std::vector<uint8_t> data(20, 0);
  data[10] = 40;  // first label, low byte first
  auto group = std::make_unique<TUsedIO>(fbB_GRP, nullptr, "group");
  // Only a pointer is stored, so the vector has to outlive the compile.
  group->DataImage = data.data();
  group->DataOffset = 0;
  // The lists are optional, so all nine are created here, even those that stay empty.
  for (int slot = 0; slot <= 8; ++slot) group->GroupLists[static_cast<std::size_t>(slot)].emplace();
  group->GroupLists[7]->push_back(OrAccumulator());
  group->GroupLists[8]->push_back(LoadImmediate(9));
  Bytes image = t.Image;
  ASSERT_TRUE(t.Compile(image, {group.get()}));
  const std::size_t labels = Big16(image, kImageLabelTableWord);
  // Labels 40 to 46 belong to empty lists and come out as the bare six bytes.
  for (uint16_t l = 40; l < 47; ++l) {
    const std::size_t at = Big32(image, labels + 4u * l);
    EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + 6), (Bytes{0x03, 0x64, 0x00, static_cast<uint8_t>(l), 0x02, 0x1C}));
  }
  const std::size_t eight = Big32(image, labels + 4u * 47);
  // label, OR (2 bytes), LD immediate (6 bytes), RET
  EXPECT_EQ(Bytes(image.begin() + eight, image.begin() + eight + 4), (Bytes{0x03, 0x64, 0x00, 47}));
  // The return stands at 4 + 2 + 6 = 12 bytes from the label, which proves that both lists ran and
  // that there is no return between them.
  EXPECT_EQ(Big16(image, eight + 4 + 2 + 6), 0x021C);
  EXPECT_EQ(Big32(image, labels + 4u * 48), 0u);  // list 9 has no label of its own
  EXPECT_FALSE(group->GroupLists[8]->size());     // the lists are consumed
}

// Code is filled up to whole units of 16 bytes, and the last two bytes hold the CRC in either
// case. What differs is whether the closing return survives in front of it.
TEST(ProgramImage, PaddingAndTheFinalBytes) {
  // The controller's code leaves 14 bytes; "str_IL" and "end_IL" add 12, the closing 02 1C two.
  struct TCase {
    const char* Name;
    std::vector<TInstrukce> Extra;
    std::size_t Length;
  };
  const TCase cases[] = {
      {"a multiple of 16: no padding, the CRC replaces 02 1C", {OrAccumulator(), OrAccumulator()}, 32},
      {"four short: zero bytes, the CRC replaces the last two", {}, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBench t;
    t.Start->Code1 = c.Extra;
    Bytes image = t.Image;
    ASSERT_TRUE(t.Compile(image));
    const std::size_t code = vc::CodeAreaOffset;
    EXPECT_EQ(image.size() - code, c.Length);
    // Two extra instructions give 14 + 12 + 4 = 30 bytes, and the closing return makes 32, already
    // a multiple of 16. Without them it is 26 + 2 = 28, and four more bytes are needed.
    const std::size_t generated = 14 + 12 + 2 * c.Extra.size();
    if (generated + 2 == c.Length) {
      // There is no room behind the return, so the CRC takes its place and the word must differ
      // from 02 1C.
      EXPECT_NE(Big16(image, code + generated), 0x021C);
    } else {
      // The return stays at offset 26, zeros follow at 28 and 29, and the CRC lies at 30 and 31.
      EXPECT_EQ(Big16(image, code + generated), 0x021C);
      EXPECT_EQ(image[code + generated + 2], 0);
    }
    EXPECT_EQ(TSynTarBusL1::CalcCrc16(image.data() + code, c.Length), 0);
  }
}

TEST(ProgramImage, ListingOfASixByteInstruction) {
  TBench t;
  // With a directory set, the compile writes one listing per label, named L and the label number.
  t.C.ListingDir = MakeTestDir("program-image-listing");
  t.Start->Code1 = {LoadImmediate(1500)};
  Bytes image = t.Image;
  ASSERT_TRUE(t.Compile(image));
  const std::string listing = GetFile(t.C.ListingDir + "/L" + std::to_string(vc::StartLabel));
  EXPECT_EQ(listing.substr(0, 17), "; S0 == 0x4000\r\n;");
  const std::size_t ld = listing.find("00 9c 00 00 05 dc");
  ASSERT_NE(ld, std::string::npos) << listing;
  // Six bytes dump to 25 characters, more than the 20-character field.
  EXPECT_EQ(listing.substr(ld + 25, 3), " : ");
  EXPECT_NE(listing.find(" : RET\r\n"), std::string::npos);
  EXPECT_NE(GetFile(t.C.ListingDir + "/L" + std::to_string(vc::EndLabel)).find(" : RET\r\n"), std::string::npos);
}

// An instruction can name a scratch byte by index instead of an address. The index picks from the
// booked offsets, which are then added to the start of the R area.
TEST(ProgramImage, ScratchOffsetsTakeTheBytesBookedForThem) {
  TBench t;
  const std::vector<uint32_t> booked = {1000, 1004};
  t.C.ScratchBytes = &booked;
  // The order 1, 0, 1 shows that the index decides and not the order of use: it gives 1004, 1000
  // and 1004, the repeated index coming back to the same byte.
  t.Start->Code1 = {TInstrukce{.Op = 1, .Kind = 0x308, .Operand = -1, .Scratch = 1},
                    TInstrukce{.Op = 1, .Kind = 0x308, .Operand = -1, .Scratch = 0},
                    TInstrukce{.Op = 1, .Kind = 0x308, .Operand = -1, .Scratch = 1}};
  Bytes image = t.Image;
  ASSERT_TRUE(t.Compile(image));
  // Skips the controller's 14 bytes and the label's 4. Each instruction is four bytes with the
  // address in its second word, hence the offsets 2, 6 and 10.
  const std::size_t at = vc::CodeAreaOffset + 14 + 4;
  const uint32_t r = t.AreaMap.R.Start;
  EXPECT_EQ(Big16(image, at + 2), static_cast<uint16_t>(r + 1004));
  EXPECT_EQ(Big16(image, at + 6), static_cast<uint16_t>(r + 1000));
  EXPECT_EQ(Big16(image, at + 10), static_cast<uint16_t>(r + 1004));
  // An offset without a booked byte fails the compile and says why.
  TBench unbooked;
  unbooked.C.ScratchBytes = &booked;
  // Two bytes are booked, so index 2 is the first without one.
  unbooked.Start->Code1 = {TInstrukce{.Op = 1, .Kind = 0x308, .Operand = -1, .Scratch = 2}};
  Bytes again = unbooked.Image;
  std::string reason;
  EXPECT_FALSE(unbooked.Compile(again, {}, &reason));
  EXPECT_NE(reason.find("scratch byte 2"), std::string::npos) << reason;
}

TEST(ProgramImage, BadImagesAndCodeThatDoesNotFitFailTheCompile) {
  struct TCase {
    const char* Name;
    std::function<void(Bytes&, TBench&)> Damage;
    const char* Reason;
  };
  // Each entry damages either the image or the compile settings and names a piece of the expected
  // reason. Labels count from 0, so LabelCount is the first number past the table. The end label's
  // block is built before its map word is changed, so that case concerns the map's number and not
  // the block's.
  const TCase cases[] = {
      {"header length", [](Bytes& i, TBench&) { i[1] = 40; }, "not 42"},
      {"code length 0", [](Bytes& i, TBench&) { i[kImageCodeUnitsWord + 1] = 0; }, "length 0"},
      {"code area outside", [](Bytes& i, TBench&) { i[kImageCodeUnitsWord + 1] = 9; }, "outside"},
      {"save area outside", [](Bytes& i, TBench&) { PutBE16(&i[vc::SaveWordOffset], 0xFFF0); }, "save area"},
      {"label table inside the code area",
       [](Bytes& i, TBench&) { PutBE16(&i[kImageLabelTableWord], static_cast<uint16_t>(vc::CodeAreaOffset + 2)); },
       "behind the start of its code area"},
      {"label past its table", [](Bytes&, TBench& t) { t.Map.SetWord(TOrvanMap::EndBlock, vc::LabelCount); }, "label"},
      {"a block's label past the table",
       [](Bytes&, TBench& t) { t.Start->DataOffset = vc::LabelCount + 3; }, "label table"},
      {"image above the program area", [](Bytes&, TBench& t) { t.C.ProgramAreaSize = 20000; }, "program area"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBench t;
    Bytes image = t.Image;
    c.Damage(image, t);
    // Copied after the damage, so the last check shows that a failed compile has written nothing
    // to the image it was given.
    const Bytes before = image;
    std::string reason;
    EXPECT_FALSE(t.Compile(image, {}, &reason));
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    EXPECT_EQ(image, before);
  }
}

TEST(ProgramImage, CodePastTheCodeAreaFailsTheCompile) {
  TBench t;
  // 0x3000 units of 16 bytes are 196608 bytes, or 32768 instructions of six bytes. Ten more go
  // past that by 60 bytes before the labels are even counted.
  t.Start->Code1.assign(0x3000 * 16 / 6 + 10, LoadImmediate(1));
  Bytes image = t.Image;
  std::string reason;
  EXPECT_FALSE(t.Compile(image, {}, &reason));
  EXPECT_NE(reason.find("units of 16 bytes"), std::string::npos) << reason;
}

// Builds the fixed-size text tables from lists that are too long in number or in text, and checks
// that what fits is still written.
TEST(ProgramImage, GsmTablesTakeWhatTheyCanAndWarnOfTheRest) {
  TGSMSetup gsm;
  gsm.SMSOut.emplace();
  for (int i = 0; i < 50; ++i) {
    gsm.SMSOut->push_back(std::make_unique<TSMS>(false));
    // Every text is longer than the 30 characters an outgoing entry keeps, so cutting is tested on
    // all of them.
    gsm.SMSOut->back()->Text = "out " + std::to_string(i) + std::string(40, 'x');
  }
  gsm.SMSIn.emplace();
  for (int i = 0; i < 20; ++i) {
    gsm.SMSIn->push_back(std::make_unique<TSMS>(false));
    gsm.SMSIn->back()->Text = "in " + std::to_string(i);
  }
  gsm.TelNumbers.emplace();
  gsm.TelNumbers->push_back(std::make_unique<TTelNumber>(false));
  // The spaces are dropped first and the rest is cut to 19 characters, so the last group, 678, is
  // lost.
  gsm.TelNumbers->back()->Number = "+420 123 456 789 012 345 678";
  std::vector<std::string> warnings;
  const TGsmTables t = BuildGsmTables(&gsm, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Outgoing.data()), 30), "out 0" + std::string(25, 'x'));
  // An outgoing entry is 31 bytes, 30 characters and a closing zero, so even a cut text ends
  // properly.
  EXPECT_EQ(t.Outgoing[30], 0);
  // The prefix is one character longer here, so 24 letters fill the entry. Entry 47 begins at 47 *
  // 31, which also checks the spacing.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.Outgoing[47 * 31])), "out 47" + std::string(24, 'x'));
  // Incoming entries are 21 bytes apart. The text is read up to its zero byte, so the comparison
  // also covers the end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.Incoming[19 * 21])), "in 19");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Numbers.data())), "+420123456789012345");
  // Exactly two warnings for the whole build: the fifty shortened texts do not bring one each.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("50 outgoing"), std::string::npos);
  EXPECT_NE(warnings[1].find("16 of them whole"), std::string::npos);
}
