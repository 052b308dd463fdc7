// The live state of plan objects from the bytes the communication thread holds: pages of the
// process images, the system block and the register mirror, given here as plain bytes.
#include "online/LiveValues.h"

#include <gtest/gtest.h>

#include <map>

#include "OnlineFixture.h"
#include "link/LinkFailure.h"
#include "plans/HeatStates.h"
#include "plans/PlanObjectType.h"
#include "platform/ByteOrder.h"

namespace {
// Looks a key up among the texts given and hands back the caller's default when it is missing, so
// a test supplies just the texts it wants to see replaced.
class TTextProviderStub : public TGlobalTextProvider {
 public:
  explicit TTextProviderStub(std::map<std::string, std::string> texts) : FTexts(std::move(texts)) {}
  std::string GetGlobalText(std::string_view key, std::string_view def) override {
    auto it = FTexts.find(std::string(key));
    return it == FTexts.end() ? std::string(def) : it->second;
  }

 private:
  std::map<std::string, std::string> FTexts;
};

struct TImages {
  std::vector<std::vector<uint8_t>> Input = std::vector<std::vector<uint8_t>>(IMAGE_PAGES, std::vector<uint8_t>(IMAGE_PAGE_READ));
  // Starts as a copy of Input, so Input has to stay declared above it; member initialisers run in
  // declaration order.
  std::vector<std::vector<uint8_t>> Output = Input;
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> System{};
  std::map<uint32_t, std::vector<uint8_t>> Registers;
  // Pages step by 200 addresses but hold more bytes: the first 7 of a page are repeated at the end
  // of the page before, so an 8-byte value starting at offset 199 can be read whole from one page.
  // Address 400 goes to page 2 offset 0 and also to page 1 offset 200. Addresses must lie inside
  // the IMAGE_PAGES pages, as the indexing does no check.
  void Put(std::vector<std::vector<uint8_t>>& image, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const uint32_t a = address + static_cast<uint32_t>(i);
      image[a / 200][a % 200] = bytes[i];
      if (a % 200 < 7 && a >= 200) image[a / 200 - 1][200 + a % 200] = bytes[i];  // the page overlap
    }
  }
  // The source holds pointers and lambdas into this object, so the TImages must outlive it and
  // stay where it is.
  TLiveSource Source() {
    TLiveSource s;
    s.SystemBlock = System.data();
    s.InputPage = [this](std::size_t p) { return p < IMAGE_PAGES ? Input[p].data() : nullptr; };
    s.OutputPage = [this](std::size_t p) { return p < IMAGE_PAGES ? Output[p].data() : nullptr; };
    s.ReadRegisters = [this](uint32_t address, std::size_t n, uint8_t* out) -> TStatus {
      // A block is found by its exact start address alone: a read beginning inside a stored block,
      // or asking for more bytes than it has, gets the no-answer failure.
      auto it = Registers.find(address);
      if (it == Registers.end() || it->second.size() < n) return LinkNoAnswer();
      std::copy_n(it->second.begin(), n, out);
      return {};
    };
    return s;
  }
};

// Module 7: slot 0 DI in the system area at S 20, slot 1 DI at X 400, slot 2 AO at Y 1000, slot 3
// AI at X 600, slot 4 DO at Y 8300 (past the image), slot 5 DO not built.
THardwareList Installation() {
  THardwareList list;
  auto m = ModuleWithGroup(3128, 7, 0, ikDI, 16, paS, 20);
  auto add = [&](int slot, int kind, uint8_t area, int32_t address) {
    m->Groups[slot] = std::make_unique<TZarizeni>(kind, 16);
    m->Groups[slot]->Used = true;
    m->Groups[slot]->Area = area;
    m->Groups[slot]->Address = address;
  };
  add(1, ikDI, paX, 400);
  add(2, ikAO, paY, 1000);
  add(3, ikAI, paX, 600);
  add(4, ikDO, paY, 8300);
  add(5, ikDO, paY, -1);
  list.push_back(std::move(m));
  return list;
}

TLiveObjectView View(int32_t type, uint8_t slot, uint8_t io) { return {type, TIOAddress::Make(7, slot, io), ""}; }
}  // namespace

TEST(LiveValues, ValuesFromTheirImagesAndPlaces) {
  const THardwareList hw = Installation();
  TImages img;
  // Point 10 is byte 10 / 8 = 1 of the group and bit 10 % 8 = 2, hence 0x04 at S 21. In the same
  // way point 63 below is byte 7, bit 7, hence 0x80 as the eighth byte.
  img.System[20 + 1] = 0x04;                       // S DI point 10
  img.Put(img.Input, 400, {0, 0, 0, 0, 0, 0, 0, 0x80});  // X DI point 63
  img.Put(img.Output, 1000 + 12, RealBytes(2.5f));     // AO point 3 at base + 12
  img.Put(img.Input, 600 + 8, RealBytes(-1.0f));       // AI point 2 at base + 8
  img.Put(img.Input, 600, RealBytes(7.0f));            // AI point 0
  // Each row is a view and what one pass must give for it. On an analogue point a bulb is lit when
  // the value is above zero, so 2.5 gives state 1 and -1.0 gives 0, while the thermometer carries
  // 7.0 and keeps state 0. The last three rows have no readable place: past the image, not built,
  // and a slot without a group.
  const struct {
    TLiveObjectView View;
    bool Refreshed;
    int32_t State;
    double Value;
  } cases[] = {
      {View(otBulb, 0, 10), true, 1, 0.0},   {View(otBulb, 0, 9), true, 0, 0.0},
      {View(otSwitch, 1, 63), true, 1, 0.0}, {View(otSwitch, 1, 16), true, 0, 0.0},
      {View(otBulb, 2, 3), true, 1, 2.5},    {View(otBulb, 3, 2), true, 0, -1.0},
      {View(otThermo, 3, 0), true, 0, 7.0},  {View(otBulb, 3, 0), true, 1, 7.0},
      {View(otBulb, 4, 0), false, 0, 0.0},   {View(otBulb, 5, 0), false, 0, 0.0},
      {View(otBulb, 9, 0), false, 0, 0.0},
  };
  std::vector<TLiveObjectView> views;
  for (const auto& c : cases) views.push_back(c.View);
  const TLivePass pass = ComputeLiveValues(views, &hw, nullptr, img.Source(), nullptr);
  for (std::size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pass.Values[i].Refreshed, cases[i].Refreshed);
    EXPECT_EQ(pass.Values[i].State, cases[i].State);
    EXPECT_DOUBLE_EQ(pass.Values[i].Value, cases[i].Value);
  }
  // Index 8 is the view on slot 4 at Y 8300. The unbuilt slot 5 and the absent slot 9 are not
  // refreshed either, but they are not reported as out of range.
  EXPECT_EQ(pass.OutOfRange, (std::vector<std::size_t>{8}));
  // The range covers the image addresses read: X 400 and Y 1000 + 12; the system block is no page.
  EXPECT_TRUE(pass.Bound);
  // A digital group counts with its base address, 400, although points 16 and 63 lie in bytes 402
  // and 407; an analogue point counts with its own address. Inputs and outputs share the one
  // range.
  EXPECT_EQ(pass.MinAddr, 400u);
  EXPECT_EQ(pass.MaxAddr, 1012u);
}

TEST(LiveValues, NoBoundObjectNoRangeAndNoImagesYetNoValues) {
  const THardwareList hw = Installation();
  TImages img;
  EXPECT_FALSE(ComputeLiveValues({View(otBulb, 9, 0)}, &hw, nullptr, img.Source(), nullptr).Bound);
  TLiveSource none = img.Source();
  // Bound depends on the address of the object and not on the data: with no input page the value
  // stays unrefreshed, yet the range is still known.
  none.InputPage = [](std::size_t) -> const uint8_t* { return nullptr; };
  const TLivePass pass = ComputeLiveValues({View(otBulb, 1, 0)}, &hw, nullptr, none, nullptr);
  EXPECT_FALSE(pass.Values[0].Refreshed);
  EXPECT_TRUE(pass.Bound);
}

TEST(LiveValues, HeatingStatesFromTheProgramsBlock) {
  TTimeProgList programs;
  auto p = std::make_unique<TCasovyProgram>(0, true);
  p->Caption = "Obyvak";
  p->Position[0] = 5000;
  // The GUID is copied out before the program is moved into the list, because p is empty
  // afterwards and the views find their program by this text.
  const std::string guid = p->GUID;
  programs.push_back({p->Caption, std::move(p)});
  TTextProviderStub texts({{"glbKomfort", "Komfort"}, {"glbMinimum", "Min"}});
  TImages img;
  // States 0x28 and 0x30 are shown with the "v: " prefix, 0x00 and 0x01 without it. 0x30 has no
  // entry of its own, so nothing follows its prefix and its entry is 0, the same as for OFF.
  const struct {
    uint8_t State;
    int32_t Type;
    const char* Text;
    int Entry;
  } cases[] = {{0x28, otTP4, "v: Komfort", HeatStateIndex(0x28)},
               {0x28, otWEB_HEAT_STAT, "v: Komfort", HeatStateIndex(0x28)},
               {0x30, otWEB_HEAT_STAT, "v: ", 0},
               {0x00, otTP4, "OFF", 0},
               {0x01, otTP4, "Min", HeatStateIndex(0x01)}};
  for (const auto& c : cases) {
    // The state is the last of the 196 bytes read from the program's position, register 5000.
    std::vector<uint8_t> block(196);
    block[195] = c.State;
    img.Registers[5000] = block;
    // No hardware list is needed here: a heating object is resolved through its GUID, and its I/O
    // address stays at the default.
    const TLivePass pass = ComputeLiveValues({{c.Type, TIOAddress(), guid}}, nullptr, &programs, img.Source(), &texts);
    ASSERT_TRUE(pass.Values[0].Refreshed);
    EXPECT_EQ(pass.Values[0].HeatState, c.State);
    EXPECT_EQ(pass.Values[0].HeatStateText, c.Text) << int(c.State);
    EXPECT_EQ(pass.Values[0].HeatStateEntry, c.Entry) << int(c.State);
    EXPECT_EQ(pass.Values[0].HasCaption, c.Type == otTP4);
  }
  EXPECT_EQ(HeatStateIndex(0x30), 0) << "no entry: OFF";
  // Guards the table above: if the index were 0 for every state, the rows that compare against
  // HeatStateIndex would still pass.
  EXPECT_NE(HeatStateIndex(0x28), 0);
  EXPECT_FALSE(ComputeLiveValues({{otTP4, TIOAddress(), "{unknown}"}}, nullptr, &programs, img.Source(), &texts)
                   .Values[0]
                   .Refreshed);
}

TEST(LiveValues, TheControllersClock) {
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> s{};
  const uint8_t bytes[] = {5, 4, 3, 0, 9, 7, 24};
  // From offset 6 the bytes are seconds, minutes, hours, one byte that appears in neither text,
  // day, month and the year within the century: 24 becomes 2024. The time is padded to two digits,
  // the date is not.
  std::copy(std::begin(bytes), std::end(bytes), s.begin() + 6);
  const TControllerClock c = ControllerClockTexts(s);
  EXPECT_EQ(c.Time, "03:04:05");
  EXPECT_EQ(c.Date, "9.7.2024");
}
