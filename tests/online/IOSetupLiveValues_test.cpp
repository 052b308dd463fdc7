// The IO editor's live texts from plain bytes as the communication thread holds them: point states,
// the one-row pages' blocks, the GSM monitor and the image ranges a notice reads.
#include "online/IOSetupLiveValues.h"

#include <gtest/gtest.h>

#include <map>

#include "OnlineFixture.h"
#include "link/LinkFailure.h"
#include "link/OrvanMap.h"
#include "model/FBType.h"

namespace {
// Stands in for the communication thread's memory: paged input and output images, the system block
// and the registers. The functions made by Source capture this object, so it must outlive the
// source and must not be moved while one is in use.
struct TBytes {
  std::vector<std::vector<uint8_t>> Input = std::vector<std::vector<uint8_t>>(IMAGE_PAGES, std::vector<uint8_t>(IMAGE_PAGE_READ));
  // Copies the zeroed pages of Input and therefore has to be declared after it.
  std::vector<std::vector<uint8_t>> Output = Input;
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> System{};
  std::vector<uint8_t> R = std::vector<uint8_t>(0x10000);
  bool RegistersFail = false;
  // Splits a flat image address into page and byte, so 401 is byte 1 of page 2 and a run of bytes
  // may cross pages. The address is not checked; callers stay inside the image.
  void Put(std::vector<std::vector<uint8_t>>& image, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const uint32_t a = address + static_cast<uint32_t>(i);
      image[a / 200][a % 200] = bytes[i];
    }
  }
  TIOLiveSource Source() {
    TIOLiveSource s;
    s.InputPage = [this](std::size_t p) { return p < IMAGE_PAGES ? Input[p].data() : nullptr; };
    s.OutputPage = [this](std::size_t p) { return p < IMAGE_PAGES ? Output[p].data() : nullptr; };
    s.SystemBlock = System.data();
    s.ReadRegisters = [this](uint16_t address, std::size_t n, uint8_t* out) -> TStatus {
      // The sum is formed in size_t and cannot wrap at 16 bits: 0xFFF0 + 196 is 65716, more than
      // the 65536 bytes of R, and gets no answer.
      if (RegistersFail || address + n > R.size()) return LinkNoAnswer();
      std::copy_n(R.begin() + address, n, out);
      return {};
    };
    return s;
  }
};
}  // namespace

// The cursor names the row to serve and is moved one past it. Cursor 2 of 3 rows serves row 2 and
// leaves 3, which is out of range until the next call wraps it to 0; 7 and -1 are taken back to
// row 0 in the same way.
TEST(IOSetupLiveValues, RoundRobinWrapsItsCursor) {
  struct Case {
    int32_t Cursor;
    std::size_t Rows;
    std::optional<std::size_t> Row;
    int32_t After;
    // With no rows the cursor normally stays as it was (5 stays 5); with this set it is put back
    // to 0.
    bool CorrectWhenEmpty = false;
  } cases[] = {{7, 3, 0, 1},          {-1, 3, 0, 1},          {2, 3, 2, 3}, {3, 3, 0, 1}, {5, 0, std::nullopt, 5},
               {5, 0, std::nullopt, 0, true}, {-1, 0, std::nullopt, 0, true}, {1, 3, 1, 2, true}};
  for (const Case& c : cases) {
    int32_t cursor = c.Cursor;
    EXPECT_EQ(RoundRobinRow(cursor, c.Rows, c.CorrectWhenEmpty), c.Row) << c.Cursor;
    EXPECT_EQ(cursor, c.After) << c.Cursor;
  }
}

// The circuit names its program by GUID, the program gives the block's address, and the last of
// the block's 196 bytes holds the flags. A break anywhere on that path gives an empty text.
TEST(IOSetupLiveValues, AHeatingCircuitShowsTheLiveBlockOfItsTemperatureProgram) {
  TTimeProgList programs;
  auto add = [&](const char* guid, uint32_t kind, int32_t block) {
    auto p = std::make_unique<TCasovyProgram>(kind, false);
    p->GUID = guid;
    // Position[0] is the register address of the program's block; -1 marks a program that has not
    // been placed.
    p->Position[0] = block;
    programs.push_back({guid, std::move(p)});
  };
  add("{AB-TEMP}", tpTeplota, 1000);
  add("{ONOFF}", tpOnOff, 1400);
  add("{UNPLACED}", tpTeplota, -1);
  add("{AT-THE-END}", tpTeplota, 0xFFF0);  // its 196 bytes would run past the register area
  TBytes b;
  // Gives the on/off program valid looking flags, so its empty text can come only from the kind of
  // program, not from a zero byte.
  b.R[1400 + 195] = 0x21;
  struct Case {
    const char* Program;
    uint8_t Flags;
    bool ReadFails;
    const char* Text;
  } cases[] = {
      {"{ab-temp}", 0x21, false, "v:MIN"},  // the GUID in any case
      {"{AB-TEMP}", 0x61, false, "PRE"},    {"{AB-TEMP}", 0x10, false, ""},
      {"{AB-TEMP}", 0x21, true, ""},        {"{ONOFF}", 0x21, false, ""},
      {"{UNPLACED}", 0x21, false, ""},      {"{AT-THE-END}", 0x21, false, ""},
      {"{MISSING}", 0x21, false, ""},       {"", 0x21, false, ""},
  };
  for (const Case& c : cases) {
    TOkruhVytapeni circuit(false);
    circuit.TimeProgram = c.Program;
    // Written anew for each case, since all of them share one register area and one failure
    // switch.
    b.R[1000 + 195] = c.Flags;
    b.RegistersFail = c.ReadFails;
    EXPECT_EQ(HeatingCircuitStateText(circuit, programs, b.Source()), c.Text) << c.Program << " " << int(c.Flags);
  }
}

// The texts have an order of precedence. Alarm bits 0x07 read LOCKING although 0x03 alone reads
// ALARM, and adding 0x40 to the heating flags 0x21 turns v:MIN into PRE.
TEST(IOSetupLiveValues, AlarmAndHeatingFlags) {
  struct Case {
    uint8_t Flags;
    const char* Text;
  } alarm[] = {{0x07, "LOCKING"}, {0x03, "ALARM"}, {0x02, "LOCK"}, {0x00, ""}};
  for (const Case& c : alarm) EXPECT_EQ(AlarmFlagsText(c.Flags, std::nullopt), c.Text) << int(c.Flags);
  // The optional second value is appended as two hex digits, so 0x3C shows as 3C and not as 60.
  EXPECT_EQ(AlarmFlagsText(0x01, 0x3C), "ALARM T:3C");
  const Case heating[] = {{0x21, "v:MIN"}, {0x61, "PRE"}, {0x10, ""}, {0x8C, "KOM 1h"}, {0x0A, "KOMF"}};
  for (const Case& c : heating) EXPECT_EQ(HeatingFlagsText(c.Flags), c.Text) << int(c.Flags);
}

TEST(IOSetupLiveValues, BlockReadsByTheirServingBlock) {
  TBytes b;
  TIOZarizeni point;
  point.FBType = fbAG;
  point.FBAddress = 100;
  // The alarm group's flags lie 26 bytes into its block.
  b.R[100 + 26] = 0x07;
  EXPECT_EQ(AlarmGroupStateText(point, b.Source(), false), "LOCKING");
  point.FBType = fbCNTR;
  EXPECT_EQ(AlarmGroupStateText(point, b.Source(), false), " - - - - ") << "not served by an alarm block";
  // The counter's value starts one byte into the block, low byte first: 34 12 is 0x1234, or 4660.
  b.R[101] = 0x34;
  b.R[102] = 0x12;
  EXPECT_EQ(CounterStateText(point, b.Source()), "4660");
  EXPECT_FALSE(TimerStateText(point, b.Source()));
  // The two kinds report a failed read differently: a counter gives no text at all, an alarm group
  // gives its dashes.
  b.RegistersFail = true;
  EXPECT_FALSE(CounterStateText(point, b.Source()));
  point.FBType = fbAG;
  EXPECT_EQ(AlarmGroupStateText(point, b.Source(), false), " - - - - ");
}

TEST(IOSetupLiveValues, BinaryStatesTamperAndBoundedAddresses) {
  THardwareList hw;
  auto m = ModuleWithGroup(3128, 7, 0, ikDI, 8, paX, 400);
  // Two bytes for eight inputs: the values in byte 400 and the tamper bits in 401, the group's
  // last byte.
  m->Groups[0]->InputSize = 2;
  auto& di = Point(*m, 0, 1).Data.Emplace<TDataDI>();
  // Only input 1 is set up as balanced, so it is the one that the tamper bit is tried on.
  di.CanBalance = true;
  di.Balanced = true;
  m->Groups[1] = std::make_unique<TZarizeni>(ikDI, 8);
  m->Groups[1]->Used = true;
  m->Groups[1]->Area = paX;
  m->Groups[1]->Address = 8300;  // beyond the image
  hw.push_back(std::move(m));
  TBytes b;
  // Inputs 0 and 1 are on and no tamper bit is set yet.
  b.Put(b.Input, 400, {0x03, 0x00});
  TImageSlots image;
  EXPECT_EQ(PointStateText(TPointList::Inputs, &hw, TIOAddress::Make(7, 0, 0).FullAddress, b.Source(), image), "ON");
  EXPECT_EQ(PointStateText(TPointList::Inputs, &hw, TIOAddress::Make(7, 0, 1).FullAddress, b.Source(), image), "ON");
  b.Put(b.Input, 401, {0x02});  // tamper bit 1 of the value from the group's last byte
  // Tamper wins over the value: bit 1 of byte 400 is still set, yet the text is no longer ON.
  EXPECT_EQ(PointStateText(TPointList::Inputs, &hw, TIOAddress::Make(7, 0, 1).FullAddress, b.Source(), image), "TAMPER");
  EXPECT_EQ(PointStateText(TPointList::Inputs, &hw, TIOAddress::Make(7, 0, 2).FullAddress, b.Source(), image), "OFF");
  // An address beyond the image gives no text and also notes no range, which the single range
  // below confirms.
  EXPECT_FALSE(PointStateText(TPointList::Inputs, &hw, TIOAddress::Make(7, 1, 0).FullAddress, b.Source(), image));
  const auto ranges = image.Ranges();
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].From, 0u);
  EXPECT_EQ(ranges[0].To, 401u) << "to the group's last byte";
}

// Slots are 1024 bytes long, so 1500 and 1100 both fall in slot 1 and 8195 falls in slot 8. A
// range starts at its slot's first byte and ends at the last byte noted there, with the outputs
// listed before the inputs.
TEST(IOSetupLiveValues, ImageRangesPerSlotToTheLastByte) {
  TImageSlots image;
  image.Note(paX, 1500, 1);
  image.Note(paY, 1100, 8);
  image.Note(paX, 8195, 16);  // cut at the image's end
  image.Note(paS, 10, 4);     // not an image
  image.Note(paX, -1, 4);
  const auto r = image.Ranges();
  ASSERT_EQ(r.size(), 3u) << "slot 1 both images, slot 8 the inputs";
  EXPECT_TRUE(r[0].Output);
  EXPECT_EQ(r[0].From, 1024u);
  // Both images of a slot share one end. The outputs were noted only to 1107, but the inputs reach
  // 1500 and so the output range does too.
  EXPECT_EQ(r[0].To, 1500u);
  EXPECT_FALSE(r[1].Output);
  EXPECT_EQ(r[1].To, 1500u);
  EXPECT_EQ(r[1].From / IMAGE_PAGE_BYTES, 5u);
  EXPECT_EQ(r[1].To / IMAGE_PAGE_BYTES, 7u);
  EXPECT_EQ(r[2].From, 8192u);
  // 8195 and 16 bytes would end at 8210; the image's last byte is 8199.
  EXPECT_EQ(r[2].To, 8199u);
}

TEST(IOSetupLiveValues, AnalogValuesCardsAndRoomModules) {
  THardwareList hw;
  auto m = ModuleWithGroup(3123, 9, 2, ikTHERM, 1, paX, 40);
  m->Groups[3] = std::make_unique<TZarizeni>(ikLIN, 1);
  m->Groups[3]->Used = true;
  m->Groups[3]->Area = paX;
  m->Groups[3]->Address = 60;
  m->Groups[4] = std::make_unique<TZarizeni>(ikIRIN, 1);
  m->Groups[4]->Used = true;
  m->Groups[4]->Area = paX;
  m->Groups[4]->Address = 64;
  hw.push_back(std::move(m));
  hw.push_back(ModuleWithGroup(3140, 10, 0, ikCARD, 1, paX, 80));
  TBytes b;
  b.Put(b.Input, 40, RealBytes(21.25f));
  b.Put(b.Input, 60, {200});
  b.Put(b.Input, 64, {0xFF, 0x12, 0x34});
  TImageSlots image;
  // 21.25 is exact in binary and lies halfway between two texts; it goes to the even digit, 21.2.
  EXPECT_EQ(PointStateText(TPointList::Thermometers, &hw, TIOAddress::Make(9, 2, 0).FullAddress, b.Source(), image), "21.2");
  // The light level and the infrared code are looked up by module number alone; the function finds
  // the group by its kind.
  EXPECT_EQ(TamikLightLevel(&hw, 9, b.Source(), image), 200);
  EXPECT_EQ(TamikIRCodeText(&hw, 9, b.Source(), image), "C01234");
  const TIOAddress card = TIOAddress::Make(10, 0, 0);
  // Two different answers: the optional says whether the bytes could be read, Presented whether a
  // card was there.
  auto read = CardNumberRead(HW_FindGroup(&hw, &card, true), b.Source(), image);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->Presented) << "a first byte of 0 is no card";
  b.Put(b.Input, 80, {0x01, 0xAB, 0, 0, 0x09});
  read = CardNumberRead(HW_FindGroup(&hw, &card, true), b.Source(), image);
  EXPECT_TRUE(read->Presented);
  // All five bytes are printed with two hex digits each, zeros included, so the number always
  // keeps its ten characters here.
  EXPECT_EQ(read->Text, "01AB000009");
}

TEST(IOSetupLiveValues, GsmMonitorRowsAndFallbacks) {
  std::vector<uint8_t> status(kGsmStatusBytes, 0);
  status[5] = 0x02;
  // A signed byte: 0xF6 is -10.
  status[14] = 0xF6;
  // 25 is no known state, so the text passed in as the previous one is kept; 13 is no known error
  // and gets the fallback text.
  status[15] = 25;
  status[16] = 13;
  const TGsmMonitor m = GsmMonitorRows(status, {}, {}, "", "previous");
  EXPECT_EQ(m.Ready, "GSM gate is ready to send and receive");
  EXPECT_EQ(m.State, "previous");
  EXPECT_EQ(m.Error, "Unknow error");
  EXPECT_EQ(m.Signal, "-10 %");
  status[15] = 19;
  status[16] = 0;
  // Fills the help text, which starts at byte 86, and all that follows it, so that only the
  // 80-byte limit can end it.
  for (std::size_t i = 86; i < kGsmStatusBytes; ++i) status[i] = 'h';  // no zero anywhere
  std::vector<uint8_t> in(kGsmBufferBytes, 'i');
  const TGsmMonitor n = GsmMonitorRows(status, in, {0, 0, 0, 0, 'o', 'k', 0}, "", "");
  EXPECT_EQ(n.State, "Urceni cisla prichoziho volani           [ggso_RingNumber] ");
  EXPECT_EQ(n.Error, "Bez chyby                                [gger_None] ");
  EXPECT_EQ(n.Help, std::string(80, 'h')) << "cut at its 80 bytes";
  // A buffer's text starts at byte 4, as the "ok" shows. Without a zero to end it, it stops after
  // the buffer's size less 6 characters.
  EXPECT_EQ(n.BufferIn, std::string(kGsmBufferBytes - 6, 'i'));
  EXPECT_EQ(n.BufferOut, "ok");
  EXPECT_EQ(GsmMonitorRows({}, {}, {}, "", "").Ready, "GSM gate is't ready or busy");
}

// Two pointers are followed: the map gives the status block in the registers, and the 32-bit value
// 50 bytes into that block gives the number. The second one counts the registers from 0x6000, so
// 0x6000 + 3000 is register byte 3000.
TEST(IOSetupLiveValues, RingNumberFromWhereTheStatusBlockPoints) {
  TBytes b;
  const uint32_t status = 1000;
  TIOLiveSource s = b.Source();
  PutLE32(s.Map.data() + TOrvanMap::GsmState, status);
  b.R[status + 5] = 0x06;
  PutLE32(b.R.data() + status + 50, 0x6000 + 3000);
  for (int i = 0; i < 20; ++i) b.R[3000 + i] = static_cast<uint8_t>('0' + i % 10);
  b.R[3020] = '9';
  const TGsmMonitor m = ReadGsmMonitor(s, "");
  EXPECT_EQ(m.Ring, "01234567890123456789") << "20 characters, not one more";
  EXPECT_EQ(RingNumberOffset(0x6000 + 3000), 3000u);
  EXPECT_FALSE(RingNumberOffset(0x100)) << "the input area is no number";
  // Twenty characters from 0xFFFC would run past the end of the 16-bit address space, so the
  // number is refused as a whole rather than cut.
  EXPECT_FALSE(RingNumberOffset(0x6000 + 0x9FFC));
  EXPECT_FALSE(RingNumberOffset(0xFFFFFFFFu));
}
