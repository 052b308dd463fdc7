/*
 * Builds hardware groups and modules straight from a kind, a count or a type code and checks what
 * their construction alone leaves in them. The group tests read sizes, points, defaults and data
 * records from tables with a row for each kind, and the two index collectors turn the point flags
 * into lists that can be compared whole. The bit tests then cover the helpers that read, set and
 * walk bits in byte maps. The last tests go up a level to whole modules: moving them, their
 * defaults, and the system module with its alarm and input groups.
 */
#include "model/Hardware.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Scans the whole point array, not just the first Count entries, so a point wrongly left existing
// beyond the count turns up as an extra index.
std::vector<int> ExistingPoints(const TZarizeni& g) {
  std::vector<int> v;
  for (int i = 0; i < kGroupPoints; ++i)
    if (!g.Points[i].Absent) v.push_back(i);
  return v;
}
// Shown is kept apart from Absent: a card group of 5 has one existing point, 0, yet shows 0 and 1.
std::vector<int> ShownPoints(const TZarizeni& g) {
  std::vector<int> v;
  for (int i = 0; i < kGroupPoints; ++i)
    if (g.Points[i].Shown) v.push_back(i);
  return v;
}
// Both ends are included, so Range(0, 13) gives 14 indexes; a start above the end gives an empty
// list.
std::vector<int> Range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}
}  // namespace

// Digital inputs and outputs take one unit of size for each eight points begun, so 8 inputs give 1
// and 9 give 2. Analog points take two each: 3 inputs give 6 and 4 outputs give 8 only if they
// were so packed, but the table expects 4 for AO, one each.
TEST(Hardware, GroupSizesAndExistingPoints) {
  struct Row {
    int kind, count;
    int inputSize, outputSize;
    std::vector<int> existing, shown;
  } rows[] = {
      {ikKEY, 5, 5, 0, {0}, {0}},
      {ikCARD, 5, 5, 0, {0}, {0, 1}},
      {ikDI, 14, 2, 0, Range(0, 13), Range(0, 13)},
      {ikDI, 9, 2, 0, Range(0, 8), Range(0, 8)},
      {ikDI, 8, 1, 0, Range(0, 7), Range(0, 7)},
      {ikIRIN, 1, 3, 0, {0}, Range(0, 8)},
      {ikAI, 3, 6, 0, Range(0, 2), Range(0, 2)},
      {ikAG, 16, 2, 0, Range(0, 15), Range(0, 15)},
      {ikDO, 12, 0, 2, Range(0, 11), Range(0, 11)},
      {ikAO, 4, 0, 4, Range(0, 3), Range(0, 3)},
      {ikPTV, 1, 0, 3, {0}, {0, 1}},
      {ikDISP, 15, 0, 15, Range(0, 14), Range(0, 14)},
      {ikIROUT, 1, 0, 3, {0}, Range(0, 8)},
      {ikVOICEOUT, 1, 0, 2, {0}, Range(0, 8)},
      {ikVOICEIN, 1, 2, 0, {0}, Range(0, 8)},
      {ikDataIN, 8, 8, 0, Range(0, 7), Range(0, 7)},
      {ikDataOUT, 5, 0, 5, Range(0, 4), Range(0, 4)},
      {99, 3, 0, 0, Range(0, 2), Range(0, 2)},  // unknown kind: points, no sizes
      {ikDI, 64, 8, 0, Range(0, 63), Range(0, 63)},
  };
  for (const auto& r : rows) {
    TZarizeni g(r.kind, r.count);
    // All rows run through the same expectations, so the trace is what tells which kind and count
    // failed.
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " x " << r.count);
    EXPECT_EQ(g.Kind, r.kind);
    EXPECT_EQ(g.Count, r.count);
    EXPECT_EQ(g.InputSize, r.inputSize);
    EXPECT_EQ(g.OutputSize, r.outputSize);
    EXPECT_EQ(ExistingPoints(g), r.existing);
    EXPECT_EQ(ShownPoints(g), r.shown);
  }
}

// Each row builds a group of two points, so that captions with a running number (RE1, RE2) can be
// told from fixed ones (TERM, TERM).
TEST(Hardware, KindDefaultsOfPointsAndGroup) {
  struct Row {
    int kind;
    const char* prefix;
    const char* caption1;  // caption of point 0
    const char* caption2;  // caption of point 1 (count 2)
    const char* image1;
    int area;
    bool used, alwaysUsed, usedLocked, described;
  } rows[] = {
      {ikBit, "", "Bit1", "Bit2", "", 3, true, false, false, true},
      {ikCNTR, "", "CNTR1", "CNTR2", "", 3, true, false, false, true},
      {ikTIM, "", "TIM1", "TIM2", "", 3, true, false, false, true},
      {ikSYS, "", "SYS1", "SYS2", "", 3, true, false, false, true},
      {ikAG, "AG", "AG1", "AG2", "", 3, true, false, false, true},
      {ikDI, "DI", "IN 1", "IN 2", "IN1", 0, true, false, false, true},
      {ikAI, "AI", "IN 1", "IN 2", "", 0, true, false, false, true},
      {ikTHERM, "THERM", "TERM", "TERM", "", 0, false, false, false, false},
      {ikKEY, "KEY", "", "", "", 3, true, false, false, true},
      {ikCARD, "CARD", "", "", "", 3, true, false, false, false},
      {ikLIN, "LIN", "", "", "", 3, true, false, false, true},
      {ikTAMPER, "TAMPER", "IN 1", "IN 2", "IN1", 0, true, true, false, true},
      {ikSTAT, "STAT", "IN 1", "IN 2", "IN1", 0, true, true, false, true},
      {ikAI2, "AI", "IN 1", "IN 2", "", 0, true, false, false, true},
      {ikDataIN, "DataIN", "", "", "", 3, false, false, false, true},
      {ikDO, "RE", "RE1", "RE2", "", 1, true, false, false, true},
      {ikAO, "AO", "OUT1", "OUT2", "OUT1", 1, true, false, false, true},
      {ikIROUT, "IROUT", "IR OUT", "IR OUT", "", 3, true, false, false, true},
      {ikVOICEOUT, "VOICEOUT", "Voice OUT", "Voice OUT", "", 3, true, false, false, true},
      {ikPTV, "PTV", "", "", "", 1, true, true, false, true},
      {ikDispIndex, "", "Disp index", "Disp index", "", 3, true, true, true, true},
      {ikDataOUT, "DataOUT", "", "", "", 3, false, false, false, true},
  };
  for (const auto& r : rows) {
    TZarizeni g(r.kind, 2);
    SCOPED_TRACE(testing::Message() << "kind " << r.kind);
    EXPECT_EQ(g.NamePrefix, r.prefix);
    EXPECT_EQ(g.Points[0].Caption, r.caption1);
    // Some kinds keep a single existing point whatever the count, as key and card do in the size
    // table; the second caption is compared only where that point exists.
    if (!g.Points[1].Absent) {
      EXPECT_EQ(g.Points[1].Caption, r.caption2);
    }
    EXPECT_EQ(g.Points[0].ImageName, r.image1);
    EXPECT_EQ(g.Area, r.area);
    EXPECT_EQ(g.Used, r.used);
    EXPECT_EQ(g.AlwaysUsed, r.alwaysUsed);
    EXPECT_EQ(g.UsedLocked, r.usedLocked);
    EXPECT_EQ(g.Described, r.described);
    // The constructor leaves -1 in the address, bit, link and point number for every kind in the
    // table; a module may fill them in later, as the system module does with its input group.
    EXPECT_EQ(g.Address, -1);
    EXPECT_EQ(g.Bit, -1);
    EXPECT_EQ(g.LinkedGroup, -1);
    EXPECT_EQ(g.Points[0].Number, -1);
    EXPECT_EQ(g.Points[2].Caption, "");  // beyond the count
    EXPECT_TRUE(g.Points[2].Absent);
  }
  // The image of a thermometer group sits on the group itself; the image of its points is empty in
  // the table above.
  TZarizeni therm(ikTHERM, 1);
  EXPECT_EQ(therm.ImageName, "THERM");
  EXPECT_TRUE(therm.SensorSetup);
}

// A non-null As<T>() shows that the constructor put a record of that type into point 0. The
// temporary group lives to the end of the whole expression, so the pointer can still be compared
// or read there.
TEST(Hardware, RecordsByKind) {
  EXPECT_NE(TZarizeni(ikSYS, 1).Points[0].Data.As<TDataSYS>(), nullptr);
  EXPECT_NE(TZarizeni(ikAG, 1).Points[0].Data.As<TDATA_AG>(), nullptr);
  for (int k : {ikDI, ikTAMPER, ikSTAT}) EXPECT_NE(TZarizeni(k, 1).Points[0].Data.As<TDataDI>(), nullptr) << k;
  // Both analog kinds use the same record type and differ in the starting InputType, 32 against 0.
  EXPECT_EQ(TZarizeni(ikAI, 1).Points[0].Data.As<TDataAI>()->InputType, 32);
  EXPECT_EQ(TZarizeni(ikAI2, 1).Points[0].Data.As<TDataAI>()->InputType, 0);
  EXPECT_NE(TZarizeni(ikTHERM, 1).Points[0].Data.As<TDataTeplomer>(), nullptr);
  EXPECT_NE(TZarizeni(ikLIN, 1).Points[0].Data.As<TDataLight>(), nullptr);
  EXPECT_NE(TZarizeni(ikIRIN, 1).Points[0].Data.As<TDataIRin>(), nullptr);
  EXPECT_NE(TZarizeni(ikVOICEIN, 1).Points[0].Data.As<TDataVOICE>(), nullptr);
  EXPECT_NE(TZarizeni(ikDO, 1).Points[0].Data.As<TDataDO>(), nullptr);
  EXPECT_NE(TZarizeni(ikAO, 1).Points[0].Data.As<TDataAO>(), nullptr);
  EXPECT_NE(TZarizeni(ikPTV, 1).Points[0].Data.As<TDataPTVDisplay>(), nullptr);
  for (int k : {ikBit, ikCNTR, ikTIM, ikKEY, ikCARD, ikDataIN, ikDISP, ikDispIndex, ikDataOUT})
    EXPECT_FALSE(TZarizeni(k, 1).Points[0].Data.HasData()) << k;

  // IR and voice outputs carry a marker number in place of a typed record, 260 and 261. Only the
  // existing point has it: point 1 of this group is shown but holds no data.
  TZarizeni irout(ikIROUT, 1);
  EXPECT_TRUE(irout.Points[0].Data.HasData());
  EXPECT_EQ(irout.Points[0].Data.MarkerKind(), 260);
  EXPECT_EQ(TZarizeni(ikVOICEOUT, 1).Points[0].Data.MarkerKind(), 261);
  EXPECT_FALSE(irout.Points[1].Data.HasData());

  // Each group builds its own records.
  TZarizeni a(ikDI, 1), b(ikDI, 1);
  // Shared records would let an edit of one group change the other.
  EXPECT_NE(a.Points[0].Data.As<TDataDI>(), b.Points[0].Data.As<TDataDI>());
}

// A zero count changes more than the point list: an empty DI group is unused and falls back to
// area 3, where one with points has area 0. An empty STAT group still counts as used.
TEST(Hardware, EmptyGroups) {
  TZarizeni stat(ikSTAT, 0);
  EXPECT_TRUE(stat.Used);
  EXPECT_TRUE(stat.AlwaysUsed);
  TZarizeni di(ikDI, 0);
  EXPECT_FALSE(di.Used);
  EXPECT_EQ(di.Area, 3);
  TZarizeni therm(ikTHERM, 0);
  EXPECT_FALSE(therm.Described);
  EXPECT_EQ(therm.ImageName, "");
  EXPECT_FALSE(therm.SensorSetup);
  for (int i = 0; i < kGroupPoints; ++i) EXPECT_TRUE(therm.Points[i].Absent);
  TZarizeni negative(ikDI, -3);  // nonsense count: no points, no sizes
  EXPECT_EQ(negative.InputSize, 0);
  EXPECT_TRUE(negative.Points[0].Absent);
}

TEST(Hardware, GetIONameAndBits) {
  TZarizeni g(ikDO, 2);
  EXPECT_EQ(HW_GetIOName(g, 0), "RE1");
  // A ScadaName takes precedence; point 0 has none and gets its default name, RE1.
  g.Points[1].ScadaName = "lamp";
  EXPECT_EQ(HW_GetIOName(g, 1), "lamp");
  // Index 64 lies just past the 64 points a group can have, and gives an empty name.
  EXPECT_EQ(HW_GetIOName(g, 64), "");

  uint8_t bytes[4] = {};
  // Bit n is kept in byte n / 8 under the mask 1 << (n % 8): bit 9 is in byte 1 under 0x02, bit 31
  // in byte 3 under 0x80.
  HW_SetBit(bytes, 9, 1);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(HW_GetBit(bytes, 9), 1);
  EXPECT_EQ(HW_GetBit(bytes, 8), 0);
  // Any nonzero value means on, so 5 sets the one bit and does not spill its own bit pattern into
  // the byte.
  HW_SetBit(bytes, 31, 5);
  EXPECT_EQ(bytes[3], 0x80);
  HW_SetBit(bytes, 9, 0);
  EXPECT_EQ(bytes[1], 0);

  TDataDO out;
  // The map has 256 bytes, so 2047 = 255 * 8 + 7 is the last valid bit.
  HW_SetBit(out.Groups, 2047, 1);
  EXPECT_EQ(out.Groups[255], 0x80);
  EXPECT_EQ(HW_GetBit(out.Groups, 2047), 1);
  HW_SetBit(out.Groups, 2048, 1);  // outside the map: ignored
  EXPECT_EQ(HW_GetBit(out.Groups, 2048), 0);
  EXPECT_EQ(HW_GetBit(out.Groups, -1), 0);
}

namespace {
// HW_NextBit also returns the bit it starts from, so the walk goes on from n + 1; from n it would
// never end. After bit 2047 the start is 2048, which gives -1 and stops the loop.
std::vector<int> WalkedBits(const TGroupMap& map) {
  std::vector<int> v;
  for (int n = HW_NextBit(map, 0); n >= 0; n = HW_NextBit(map, n + 1)) v.push_back(n);
  return v;
}
}  // namespace

TEST(Hardware, NextBitWalksTheSetBitsInAscendingOrder) {
  // The pairs 7, 8 and 63, 64 sit on both sides of byte and 64-bit boundaries, where a search by
  // larger steps could lose or repeat a bit; the empty and the full map are the extremes.
  const std::vector<std::vector<int>> cases = {
      {}, {0}, {7, 8}, {6, 7}, {63, 64}, {62, 129}, {2047}, {2040, 2046}, {5, 700, 701, 1999, 2047}, Range(0, 2047),
  };
  for (const std::vector<int>& bits : cases) {
    TGroupMap map{};
    for (int n : bits) HW_SetBit(map, n, 1);
    EXPECT_EQ(WalkedBits(map), bits) << "first of " << bits.size() << " bits: " << (bits.empty() ? -1 : bits[0]);
  }
}

TEST(Hardware, NextBitStartsAtTheBitGiven) {
  TGroupMap map{};
  for (int n : {3, 4, 70, 2047}) HW_SetBit(map, n, 1);
  struct TCase {
    int From;
    int Next;
  };
  // A start below zero acts like 0, a set start bit is its own answer, and a start past the map
  // gives -1.
  for (const TCase c : {TCase{-9, 3}, TCase{3, 3}, TCase{4, 4}, TCase{5, 70}, TCase{64, 70}, TCase{71, 2047},
                        TCase{2047, 2047}, TCase{2048, -1}, TCase{100000, -1}})
    EXPECT_EQ(HW_NextBit(map, c.From), c.Next) << "from " << c.From;
}

// A vector moves its modules when it grows, so the groups must be handed over and not rebuilt: the
// moved module has to hold the very same group pointer.
TEST(Hardware, ModulesMoveWithTheirGroups) {
  std::vector<THardware_Module> list;
  list.emplace_back(3101, 1, 10);
  list.emplace_back(3102, 2, 11);
  const TZarizeni* g = list[0].Groups[0].get();
  THardware_Module moved = std::move(list[0]);
  EXPECT_EQ(moved.Groups[0].get(), g);
  EXPECT_EQ(moved.TypeCode, 3101);
}

TEST(Hardware, PointReference) {
  // The module ID fills the low 16 bits, the group the next byte and the point the top byte.
  EXPECT_EQ(TIOAddress::Make(0x0102, 2, 5).FullAddress, 0x05020102u);
  TIOAddress none;
  EXPECT_TRUE(none.IsNone());
  EXPECT_EQ(none.FileValue(), -1);
}

TEST(Hardware, ModuleDefaults) {
  // Only the low 16 bits of the type are kept, so 0x10000 + 3101 ends up as 3101.
  THardware_Module m(0x10000 + 3101, 7, 0x0102);
  EXPECT_EQ(m.TypeCode, 3101);
  EXPECT_EQ(m.BusAddress, 7);
  EXPECT_EQ(m.ModuleID, 0x0102);
  EXPECT_EQ(m.Line, 0);
  EXPECT_EQ(m.MasterIndex, 0);
  EXPECT_FALSE(m.Changed);
  EXPECT_FALSE(m.ScadaInputs);
  EXPECT_FALSE(m.ScadaOutputs);
  EXPECT_EQ(m.IniKey, "");

  THardware_Module sys(mtSystemModule, 0, 0xFFFF);
  EXPECT_EQ(sys.Caption, "system");
  EXPECT_EQ(sys.BusCost, 0);
  EXPECT_TRUE(sys.DeclareByGroupType);
  EXPECT_FALSE(sys.HWData.HasData());
  // Group slots can be null, so the used ones have to be counted.
  int groups = 0;
  for (const auto& g : sys.Groups) groups += g != nullptr;
  EXPECT_EQ(groups, 6);
  ASSERT_TRUE(sys.Groups[3]);
  EXPECT_EQ(sys.Groups[3]->Kind, ikSYS);
  EXPECT_EQ(ExistingPoints(*sys.Groups[3]), std::vector<int>{0});
  EXPECT_NE(sys.Groups[3]->Points[0].Data.As<TDataSYS>(), nullptr);
}

namespace {
class TPrefixTexts : public TGlobalTextProvider {
 public:
  // Puts both arguments into the result, so one caption shows which key and which default text
  // were passed.
  std::string GetGlobalText(std::string_view key, std::string_view defaultText) override {
    return "T:" + std::string(key) + "/" + std::string(defaultText);
  }
};
}  // namespace

TEST(Hardware, SystemAlarmGroups) {
  const char* keys[] = {"azt_Medical", "azt_Trouble", "azt_Tamper", "azt_Fire",
                        "azt_Gas",     "azt_Water",   "azt_HiTemp", "azt_LoTemp"};
  // Without a text provider the captions of the fixed alarm groups are the bare keys.
  THardware_Module byKey(mtSystemModule, 0, 0xFFFF);
  TPrefixTexts texts;
  THardware_Module translated(mtSystemModule, 0, 0xFFFF, &texts);
  const TZarizeni& ag = *byKey.Groups[4];
  for (int i = 0; i < 16; ++i) {
    const auto* rec = ag.Points[i].Data.As<TDATA_AG>();
    ASSERT_NE(rec, nullptr);
    // Points 0 to 7 are the free groups AG1 to AG8; from 8 on they are fixed and take their
    // caption from keys[i - 8], so point 8 is azt_Medical.
    EXPECT_EQ(rec->Fixed, i >= 8) << i;
    if (i < 8) {
      EXPECT_EQ(ag.Points[i].Caption, "AG" + std::to_string(i + 1));
    } else {
      EXPECT_EQ(ag.Points[i].Caption, keys[i - 8]);
      EXPECT_EQ(translated.Groups[4]->Points[i].Caption, std::string("T:") + keys[i - 8] + "/" + keys[i - 8]);
    }
  }
  const TZarizeni& in = *byKey.Groups[5];
  // The module overrides what a DI group gets when built alone, which is area 0 and address -1.
  EXPECT_EQ(in.Area, 2);
  EXPECT_EQ(in.Address, 58);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(in.Points[i].Data.As<TDataDI>()->CanNegate);
}
