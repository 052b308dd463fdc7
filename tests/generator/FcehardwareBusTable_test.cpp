/*
 * Feeds module lists to BuildBusMasterTable and checks both of its results: the configuration
 * table of the bus masters and the image addresses written back into the modules' groups. A
 * module's master and line select the branch, where slot 0 belongs to the master itself and
 * modules follow in list order from slot 1. Each branch owns 1024 bytes of input and 1024 of
 * output image, starting at (3 * master + branch) * 1024. The conversion lists hold one code after
 * another up to a zero. Modules that cannot be placed are skipped, while an overflow ends the
 * build with false and a message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "generator/busconfig/Fcehardware.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns the modules of a test. They are held by pointer, so the references handed out stay valid
// while the list grows.
struct Modules {
  std::vector<std::unique_ptr<THardware_Module>> list;

  // A module as the catalogue builds it.
  THardware_Module& AddBuilt(int32_t type, int master, int line, int32_t busAddress = 1) {
    list.push_back(std::make_unique<THardware_Module>(type, busAddress, static_cast<uint16_t>(list.size() + 1)));
    list.back()->MasterIndex = static_cast<uint8_t>(master);
    list.back()->Line = static_cast<uint8_t>(line);
    return *list.back();
  }
  // A module without groups, for the test to give it exactly the groups it needs.
  THardware_Module& Add(int32_t type, int master, int line, int32_t busAddress = 1) {
    THardware_Module& m = AddBuilt(type, master, line, busAddress);
    // The constructor fills in the groups of the catalogue type; they are dropped so that only
    // groups added by the test take up image bytes.
    for (auto& g : m.Groups) g.reset();
    return m;
  }
};

// Replaces whatever the slot held before, so a reference to an earlier group in that slot must not
// be used afterwards.
TZarizeni& AddGroup(THardware_Module& m, int slot, int32_t kind, int count, bool used = true) {
  m.Groups[static_cast<std::size_t>(slot)] = std::make_unique<TZarizeni>(kind, count);
  m.Groups[static_cast<std::size_t>(slot)]->Used = used;
  return *m.Groups[static_cast<std::size_t>(slot)];
}

// n must not be larger than the list. Tests include the closing zero in n to prove that no further
// code follows.
Bytes ListHead(std::span<const uint8_t> list, std::size_t n) { return Bytes(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)); }

TEST(BuildBusMasterTable, TableLayout) {
  EXPECT_EQ(sizeof(TBusConfiguration), kBusConfigurationSize);
  // The offset one past the last item equals the end of the enclosing part, which shows that no
  // gap is left: three masters fill the table, and 33 unit records end where the first input list
  // begins.
  EXPECT_EQ(TBusConfiguration::MasterOffset(3), kBusConfigurationSize);
  EXPECT_EQ(TBusConfiguration::OutputListOffset(0, 2) + kConversionListSize, kMasterConfigurationSize);
  EXPECT_EQ(TBusConfiguration::UnitRecordOffset(0, 2, 33), TBusConfiguration::InputListOffset(0, 0));
  for (uint32_t code : MasterTypeCodes) EXPECT_EQ(code, mtBusMaster);
}

TEST(BuildBusMasterTable, EmptyModuleListGivesNineMasterBranches) {
  auto table = std::make_unique<TBusConfiguration>();
  table->Bytes.fill(0x5A);  // the controller fields of the headers stay as delivered
  std::vector<std::string> messages;
  ASSERT_TRUE(BuildBusMasterTable(std::vector<THardware_Module*>{}, *table, &messages));
  EXPECT_TRUE(messages.empty());
  for (int m = 0; m < kBusMasters; ++m) {
    for (int b = 0; b < kBranchesPerMaster; ++b) {
      SCOPED_TRACE("master " + std::to_string(m) + " branch " + std::to_string(b));
      // Running number of the branch; master 1, branch 2 is 5 and starts at 5 * 1024 = 5120.
      const uint32_t n = static_cast<uint32_t>(3 * m + b);
      EXPECT_EQ(table->SlotCount(m, b), 1);
      EXPECT_EQ(table->Bytes[TBusConfiguration::BranchHeaderOffset(m, b) + kBranchSlotCapacity], 33);
      EXPECT_EQ(table->InputStart(m, b), n * 1024);
      // The product is formed before the OR: output starts carry the same offset as input starts
      // plus bit 24.
      EXPECT_EQ(table->OutputStart(m, b), n * 1024 | 0x01000000u);
      EXPECT_EQ(table->SlotFlags(m, b, 0), 0xC0);
      EXPECT_EQ(table->SlotInputSize(m, b, 0), b == 2 ? 8 : 2);
      EXPECT_EQ(table->SlotOutputSize(m, b, 0), 0);
      // The slot behind the last one in use gets zero flags but keeps its other bytes.
      EXPECT_EQ(table->SlotFlags(m, b, 1), 0);
      EXPECT_EQ(table->Bytes[TBusConfiguration::SlotOffset(m, b, 1) + 2], 0x5A);  // entry number untouched
      EXPECT_EQ(table->Bytes[TBusConfiguration::BranchHeaderOffset(m, b)], 0x5A);
      auto input = table->InputList(m, b);
      EXPECT_EQ(input[0], b == 2 ? 0x08 : 0x94);
      for (std::size_t i = 1; i < input.size(); ++i) ASSERT_EQ(input[i], 0) << i;
      for (uint8_t c : table->OutputList(m, b)) ASSERT_EQ(c, 0);
      EXPECT_EQ(ListHead(table->UnitRecord(m, b, 0), 18),
                (Bytes{0x00, 0x0E, 0x38, 0x0C, 0, 0, 0, 0, 0, 0x01, 0x80, 0x00, static_cast<uint8_t>(b == 2 ? 0x40 : 0x10),
                       0x00, 0, 0, static_cast<uint8_t>(b == 2 ? 0x01 : 0x00), static_cast<uint8_t>(b == 2 ? 0x13 : 0xE3)}));
    }
  }
}

// The count includes the master's own slot, so three modules give 4. The third sits in slot 3 but
// has index 2 in its record, because that index leaves out the master.
TEST(BuildBusMasterTable, ThirdModuleOfABranchTakesSlotThree) {
  Modules mods;
  for (int i = 0; i < 3; ++i) AddGroup(mods.Add(3119, 0, 1, 10 + i), 1, ikDO, 2);
  mods.Add(3119, 1, 1);  // another branch
  auto table = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table));
  EXPECT_EQ(table->SlotCount(0, 1), 4);
  EXPECT_EQ(table->SlotCount(1, 1), 2);
  auto record = table->UnitRecord(0, 1, 3);
  EXPECT_EQ(record[6], 12);  // bus address of the third module
  EXPECT_EQ(record[8], 2);   // its index among the branch's units
  EXPECT_EQ(table->SlotFlags(0, 1, 3), 0x80);
  EXPECT_EQ(table->SlotOutputSize(0, 1, 3), 1);
  EXPECT_EQ(mods.list[2]->Groups[1]->Area, paY);
  // Two outputs need one byte, so the third module of branch 1 starts two bytes into the branch's
  // image.
  EXPECT_EQ(mods.list[2]->Groups[1]->Address, 1024 + 2);
  EXPECT_EQ(ListHead(table->OutputList(0, 1), 4), (Bytes{1, 1, 1, 0}));
}

// A branch takes 32 modules besides the master. One more is no failure: the call still returns
// true, names the branch in a message and leaves that module's groups alone.
TEST(BuildBusMasterTable, ThirtyThirdModuleOfABranchIsSkippedAndReported) {
  Modules mods;
  for (int i = 0; i < 33; ++i) AddGroup(mods.Add(3121, 2, 0, i + 1), 1, ikDO, 4);
  mods.list[32]->Groups[1]->Address = 777;
  auto table = std::make_unique<TBusConfiguration>();
  std::vector<std::string> messages;
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table, &messages));
  EXPECT_EQ(table->SlotCount(2, 0), 33);
  EXPECT_EQ(table->SlotFlags(2, 0, 32), 0x80);
  EXPECT_EQ(table->UnitRecord(2, 0, 32)[8], 31);
  // Master 2, branch 0 is number 6, and 31 one-byte modules come before this one.
  EXPECT_EQ(mods.list[31]->Groups[1]->Address, 6 * 1024 + 31);
  EXPECT_EQ(mods.list[32]->Groups[1]->Address, 777);  // untouched
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("33"), std::string::npos);
  EXPECT_NE(messages[0].find("MI2"), std::string::npos);
}

TEST(BuildBusMasterTable, AnalogInputsOfTheUniversalModule) {
  Modules mods;
  THardware_Module& m = mods.Add(3148, 0, 0);
  const uint8_t types[] = {45, 32, 130, 39};
  // The input type decides the conversion code: 45 gives 0x94, 32 gives 0x93 and 39 gives 0x95.
  for (int g = 1; g <= 4; ++g) AddGroup(m, g, ikAI, 1).Points[0].Data.As<TDataAI>()->InputType = types[g - 1];
  m.Groups[3]->Used = false;
  auto table = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table));
  EXPECT_EQ(m.Groups[1]->Address, 4);
  EXPECT_EQ(m.Groups[2]->Address, 8);
  // An unused group loses its address and takes no image bytes, so group 4 follows group 2
  // directly.
  EXPECT_EQ(m.Groups[3]->Address, -1);
  EXPECT_EQ(m.Groups[4]->Address, 12);
  EXPECT_EQ(m.Groups[4]->Area, paX);
  // An analog input takes two bytes on the bus but four in the image: three used inputs make 6 bus
  // bytes, while the addresses advance by four.
  EXPECT_EQ(table->SlotInputSize(0, 0, 1), 6);
  EXPECT_EQ(ListHead(table->InputList(0, 0), 5), (Bytes{0x94, 0x94, 0x93, 0x95, 0}));
}

TEST(BuildBusMasterTable, DataUnitGroups) {
  Modules mods;
  AddGroup(mods.Add(3119, 0, 2), 0, ikDI, 2);  // first unit on the RF channel
  THardware_Module& m = mods.Add(3505, 0, 2);
  AddGroup(m, 0, ikDataIN, 8);
  AddGroup(m, 1, ikDataOUT, 5);
  auto table = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table));
  EXPECT_EQ(m.Groups[0]->Area, paX);
  // The master's 8 bytes and one byte for the two inputs of the first unit come before this group:
  // 2048 + 8 + 1 = 2057.
  EXPECT_EQ(m.Groups[0]->Address, 2 * 1024 + 8 + 1);
  EXPECT_EQ(m.Groups[1]->Area, paY);
  // Outputs are counted separately from inputs. The first unit has none, so this group starts at
  // the branch's first byte.
  EXPECT_EQ(m.Groups[1]->Address, 2 * 1024 + 0);
  EXPECT_EQ(table->SlotInputSize(0, 2, 2), 8);
  EXPECT_EQ(table->SlotOutputSize(0, 2, 2), 5);
  EXPECT_EQ(ListHead(table->InputList(0, 2), 4), (Bytes{0x08, 1, 8, 0}));
  EXPECT_EQ(ListHead(table->OutputList(0, 2), 2), (Bytes{5, 0}));
}

// AlwaysUsed overrides a cleared Used flag. Tamper and display index groups get address -1, and
// the index group moves to area R. A null entry, the system module and a line outside 0 to 2 are
// passed over, so their groups keep the addresses set here.
TEST(BuildBusMasterTable, AlwaysUsedTamperDisplayIndexAndSkippedModules) {
  Modules mods;
  THardware_Module& m = mods.Add(3157, 1, 0);
  TZarizeni& always = AddGroup(m, 0, ikDI, 3, false);
  always.AlwaysUsed = true;
  TZarizeni& tamper = AddGroup(m, 1, ikTAMPER, 1);
  tamper.Address = 55;
  TZarizeni& index = AddGroup(m, 2, ikDispIndex, 1);
  TZarizeni& therm = AddGroup(m, 3, ikTHERM, 1);
  THardware_Module& system = mods.Add(mtSystemModule, 1, 0);
  AddGroup(system, 0, ikDI, 4).Address = 58;
  THardware_Module& badLine = mods.Add(3119, 1, 3);
  AddGroup(badLine, 0, ikDI, 2).Address = 9;
  std::vector<THardware_Module*> list;
  for (auto& p : mods.list) list.push_back(p.get());
  list.insert(list.begin(), nullptr);
  auto table = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(list, *table));
  EXPECT_TRUE(always.Used);
  EXPECT_EQ(always.Address, 3 * 1024 + 4);
  EXPECT_EQ(tamper.Address, -1);
  EXPECT_EQ(index.Area, paR);
  EXPECT_EQ(index.Address, -1);
  EXPECT_EQ(therm.Address, 3 * 1024 + 5);  // the tamper group took no image bytes
  // One byte for the three binary inputs and two bus bytes for the thermometer.
  EXPECT_EQ(table->SlotInputSize(1, 0, 1), 1 + 2);
  EXPECT_EQ(table->SlotCount(1, 0), 2);
  EXPECT_EQ(system.Groups[0]->Address, 58);
  EXPECT_EQ(badLine.Groups[0]->Address, 9);
}

TEST(BuildBusMasterTable, CatalogueModules) {
  Modules mods;
  THardware_Module& data = mods.AddBuilt(3505, 0, 0);
  THardware_Module& ai = mods.AddBuilt(3148, 0, 0);
  ai.Groups[2]->Points[0].Data.As<TDataAI>()->InputType = 45;
  auto table = std::make_unique<TBusConfiguration>();
  std::vector<std::string> messages;
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table, &messages));
  EXPECT_TRUE(messages.empty());
  // The module's 8 input bytes follow the master's 4, so the next module starts at 4 + 8 = 12.
  EXPECT_EQ(data.Groups[0]->Address, 4);
  EXPECT_EQ(data.Groups[1]->Address, 0);
  EXPECT_EQ(table->SlotInputSize(0, 0, 1), 8);
  EXPECT_EQ(table->SlotOutputSize(0, 0, 1), 5);
  // The status group (8 bits, always used) comes first, then the four analog inputs.
  EXPECT_EQ(ai.Groups[0]->Address, 12);
  EXPECT_EQ(ai.Groups[1]->Address, 13);
  EXPECT_EQ(ai.Groups[2]->Address, 17);
  EXPECT_EQ(ai.Groups[4]->Address, 25);
  EXPECT_EQ(table->SlotInputSize(0, 0, 2), 1 + 4 * 2);
  // Only the second analog input was set to type 45 and shows 0x94; the others keep their default
  // type with 0x93.
  EXPECT_EQ(ListHead(table->InputList(0, 0), 8), (Bytes{0x94, 8, 1, 0x93, 0x94, 0x93, 0x93, 0}));
  EXPECT_EQ(ListHead(table->OutputList(0, 0), 2), (Bytes{5, 0}));
  auto record = table->UnitRecord(0, 0, 2);
  EXPECT_EQ(record[1], 46);
  EXPECT_EQ(record[41], 45);  // input type of the second analog input
}

// Four modules of 62 outputs fill positions 0 to 247 of the list, and the code of the fifth no
// longer fits. The image is not the limit here: 4 * 248 + 4 = 996 bytes stay below 1024.
TEST(BuildBusMasterTable, ConversionListOverflowStopsWithAMessage) {
  Modules mods;
  for (int i = 0; i < 4; ++i) AddGroup(mods.Add(3104, 0, 0, i + 1), 0, ikAO, 62);  // 62 codes, 248 bytes each
  AddGroup(mods.Add(3104, 0, 0, 9), 0, ikAO, 1);
  auto table = std::make_unique<TBusConfiguration>();
  std::vector<std::string> messages;
  ASSERT_FALSE(BuildBusMasterTable(mods.list, *table, &messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("output conversion list"), std::string::npos);
  // Every code but the last fitted; the terminator stays and the next branch's list is untouched.
  auto list = table->OutputList(0, 0);
  EXPECT_EQ(list[247], 0xC1);
  EXPECT_EQ(list[248], 0);
  for (uint8_t c : table->OutputList(0, 1)) ASSERT_EQ(c, 0);
}

// Five modules end at 4 + 5 * 192 = 964. The sixth would reach 1156, past the branch's 1024 bytes,
// so its group gets -1 while the earlier addresses remain.
TEST(BuildBusMasterTable, BranchImageOverflowStopsWithAMessage) {
  Modules mods;
  for (int i = 0; i < 6; ++i) AddGroup(mods.Add(3504, 0, 1, i + 1), 0, ikIRIN, 64);  // 192 input bytes each
  auto table = std::make_unique<TBusConfiguration>();
  std::vector<std::string> messages;
  ASSERT_FALSE(BuildBusMasterTable(mods.list, *table, &messages));
  EXPECT_EQ(mods.list[4]->Groups[0]->Address, 1024 + 4 + 4 * 192);
  EXPECT_EQ(mods.list[5]->Groups[0]->Address, -1);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("input image"), std::string::npos);
}

// A missing record layout only gives a message. The unit still takes its slot and its image
// address, and its record stays zero.
TEST(BuildBusMasterTable, UnitWithoutARecordLayoutIsReported) {
  Modules mods;
  AddGroup(mods.Add(3504, 0, 0), 0, ikDI, 4);
  auto table = std::make_unique<TBusConfiguration>();
  std::vector<std::string> messages;
  ASSERT_TRUE(BuildBusMasterTable(mods.list, *table, &messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("3504"), std::string::npos);
  EXPECT_EQ(table->SlotCount(0, 0), 2);
  EXPECT_EQ(ListHead(table->UnitRecord(0, 0, 1), 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(mods.list[0]->Groups[0]->Address, 4);
}

}  // namespace
