/*
 * Exercises the device list behind the device manager: adding, deleting, replacing and exchanging
 * units, the check before closing, the rows shown, and saving and copying. The list owns its
 * modules and keeps a bitmap of the module IDs in use; an edit that succeeds sets Changed, and a
 * refused one leaves its reason in Refusal. BuildUnitRows turns the modules into display rows that
 * point back into them, so rows belong to one particular list and must be rebased to serve a copy.
 */
#include "model/DeviceList.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "HardwareDump.h"
#include "TestEnvironment.h"
#include "common/Functions.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"

namespace {

// Puts a unit straight into the list, past the line limit and the address rules that the tests
// want to break. Its ID bit is set by hand so that a later list.AddUnit picks another ID. IDs
// follow the list's size, so call this before anything is deleted, or an ID may repeat. The
// reference survives growth of the vector, which moves only the pointers.
THardware_Module& AddUnit(TDeviceList& list, int type, int address, int master = 0, int line = 0) {
  const uint16_t id = static_cast<uint16_t>(list.Modules.size() + 1);
  auto m = std::make_unique<THardware_Module>(type, address, id);
  m->MasterIndex = static_cast<uint8_t>(master);
  m->Line = static_cast<uint8_t>(line);
  SetBitInBytes(list.IDBitmap, id, true);
  list.Modules.push_back(std::move(m));
  return *list.Modules.back();
}

// The system module takes index 0, so the first unit a test adds is Modules[1].
TDeviceList WithSystemModule() {
  TDeviceList list;
  list.Modules.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, kSystemModuleID));
  return list;
}

int UnitRows(const std::vector<TUnitRow>& rows) {
  int n = 0;
  for (const TUnitRow& r : rows) n += r.IsUnit();
  return n;
}

TEST(DeviceList, AFullLineRefusesAnotherUnitUntilOneIsDeleted) {
  TDeviceList list = WithSystemModule();
  for (int i = 0; i < 32; ++i) AddUnit(list, 3110, i);
  AddUnit(list, 3110, 40, 0, 1);
  EXPECT_EQ(LineUnitCount(list.Modules, 0, 0), 32);
  EXPECT_EQ(list.AddUnit(3110, 0, 0, nullptr), nullptr);
  EXPECT_EQ(list.Refusal.Key, "textLineFull");
  ASSERT_TRUE(list.DeleteUnit(list.Modules[5].get()));
  THardware_Module* added = list.AddUnit(3110, 0, 0, nullptr);
  ASSERT_NE(added, nullptr);
  // A new unit starts without an address, which is written as 0xFFFF.
  EXPECT_EQ(added->BusAddress, 0xFFFF);
  EXPECT_TRUE(added->Changed);
  EXPECT_TRUE(list.Changed);
  EXPECT_EQ(UnitRows(BuildUnitRows(list.Modules, {}, nullptr)), 32);
}

TEST(DeviceList, NewUnitsHaveNoAddressAndAreNoDuplicates) {
  TDeviceList list = WithSystemModule();
  THardware_Module* a = list.AddUnit(3110, 0, 0, nullptr);
  THardware_Module* b = list.AddUnit(3109, 0, 0, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->ModuleID, b->ModuleID);
  const auto rows = BuildUnitRows(list.Modules, {}, nullptr);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Address, "FFFF");
  EXPECT_EQ(rows[0].Status, "-");
  // Both units hold 0xFFFF, yet that is no clash, since it stands for no address.
  EXPECT_FALSE(list.CheckForClose());
}

TEST(DeviceList, NoFreeModuleIDRefusesTheUnit) {
  TDeviceList list = WithSystemModule();
  // With each ID bit taken, the line has room but there is no number to give the unit.
  list.IDBitmap.fill(0xFF);
  EXPECT_EQ(list.AddUnit(3110, 0, 0, nullptr), nullptr);
  EXPECT_EQ(list.Refusal.Key, "textNoFreeModuleID");
  EXPECT_FALSE(list.Changed);
}

// Text is tried as hex first, so "10" is 16. Text with no number in it, such as "G" or an empty
// field, gives 0. "FFFF" is refused because it marks a unit without an address, and "12345"
// because 0x12345 does not fit in 16 bits.
TEST(DeviceList, AddressFieldTakesHexThenDecimalAndRefusesWhatNoUnitCanHave) {
  const struct {
    const char* Text;
    std::optional<int32_t> Value;
  } cases[] = {{"1A", 0x1A}, {"0", 0}, {"G", 0}, {"", 0}, {"10", 0x10}, {"0x2b", 0x2B},
               {"FFFE", 0xFFFE}, {"FFFF", std::nullopt}, {"12345", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseBusAddress(c.Text), c.Value) << c.Text;
}

TEST(DeviceList, TheSystemModuleIsNeverListedCountedDeletedOrOffered) {
  TDeviceList list = WithSystemModule();
  THardware_Module& a = AddUnit(list, 3110, 1);
  AddUnit(list, 3110, 2, 1, 0);
  TUnitListView all;
  // The widest view is used, so that the system module is not missing merely because something was
  // filtered.
  all.ShowAllDevices = true;
  all.ShowAllIO = true;
  for (const TUnitRow& r : BuildUnitRows(list.Modules, all, nullptr)) EXPECT_NE(r.Owner->TypeCode, mtSystemModule);
  EXPECT_EQ(LineUnitCount(list.Modules, 0, 0), 1);
  EXPECT_FALSE(list.DeleteUnit(list.Modules[0].get()));
  for (THardware_Module* m : list.ExchangeCandidates(&a)) EXPECT_NE(m->TypeCode, mtSystemModule);
  // The result counts the units removed, here one on each of two masters; the system module is not
  // among them.
  EXPECT_EQ(list.DeleteAll(TDeleteScope::All, 0, 0), 2);
  ASSERT_EQ(list.Modules.size(), 1u);
  EXPECT_EQ(list.Modules[0]->TypeCode, mtSystemModule);
}

TEST(DeviceList, DeleteAllTakesTheLineTheMasterOrEverything) {
  const struct {
    TDeleteScope Scope;
    int Left;
  } cases[] = {{TDeleteScope::Line, 3}, {TDeleteScope::Master, 2}, {TDeleteScope::All, 0}};
  for (const auto& c : cases) {
    TDeviceList list = WithSystemModule();
    AddUnit(list, 3110, 1, 0, 0);
    AddUnit(list, 3110, 2, 0, 1);
    AddUnit(list, 3110, 3, 1, 0);
    AddUnit(list, 3110, 4, 2, 1);
    list.DeleteAll(c.Scope, 0, 0);
    // One is taken off for the system module, which stays in each scope.
    EXPECT_EQ(static_cast<int>(list.Modules.size()) - 1, c.Left);
  }
}

TEST(DeviceList, GroupRowsLeaveOutLinkedDisplayIndexAndAlwaysUsedGroups) {
  TDeviceList list = WithSystemModule();
  THardware_Module& unit = AddUnit(list, 3110, 1);
  // The unit's own groups are replaced by four, one for each rule: a plain group, one linked to
  // group 0, a display index and one that is always used.
  for (auto& g : unit.Groups) g.reset();
  unit.Groups[0] = std::make_unique<TZarizeni>(ikDI, 8);
  // Points without data give no row, so only the one filled in below can appear.
  for (auto& p : unit.Groups[0]->Points) p.Data.Reset();
  unit.Groups[0]->Caption = "plain";
  unit.Groups[0]->Points[0].Data.Emplace<TDataDI>();
  unit.Groups[0]->Points[0].Absent = false;
  unit.Groups[0]->Points[0].Caption = "in1";
  unit.Groups[1] = std::make_unique<TZarizeni>(ikDI, 8);
  unit.Groups[1]->LinkedGroup = 0;
  unit.Groups[2] = std::make_unique<TZarizeni>(ikDispIndex, 1);
  unit.Groups[3] = std::make_unique<TZarizeni>(ikDO, 8);
  unit.Groups[3]->AlwaysUsed = true;
  for (auto& p : unit.Groups[3]->Points) p.Data.Reset();
  unit.Groups[3]->Caption = "always";

  TUnitListView view;
  view.ShowAllIO = true;
  EXPECT_EQ(BuildUnitRows(list.Modules, view, nullptr).size(), 1u) << "show-all IO alone lists no groups";

  view.ShowAllDevices = true;
  auto rows = BuildUnitRows(list.Modules, view, nullptr);
  // The rows are the unit, its plain group and that group's one point, in this order.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[1].IsGroup());
  EXPECT_EQ(rows[1].Name, "plain");
  EXPECT_EQ(rows[1].TypeName, "  17");
  EXPECT_TRUE(rows[2].IsIO());
  EXPECT_EQ(rows[2].Name, "in1");

  // HD mode brings back the always-used group, while the linked and display index groups stay out.
  view.HDMode = true;
  rows = BuildUnitRows(list.Modules, view, nullptr);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].Name, "always");
}

TEST(DeviceList, GroupAddressesShowInTheDebugViews) {
  TZarizeni g(ikDI, 8);
  g.Area = paX;
  g.Address = 1500;
  g.Bit = 3;
  EXPECT_EQ(GroupAddressText(g), " X1500.3");
  // Area 7 shows no letter, and bit -1 leaves out the dot and the bit number.
  g.Area = 7;
  g.Bit = -1;
  EXPECT_EQ(GroupAddressText(g), " 1500");
}

TEST(DeviceList, TwoUnitsAtOneAddressOnAWiredLineKeepTheWindowOpen) {
  const struct {
    int Master2, Line2;
    bool Problem;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {0, 2, false}};
  for (const auto& c : cases) {
    TDeviceList list = WithSystemModule();
    AddUnit(list, 3110, 7, 0, c.Line2 == 2 ? 2 : 0);
    AddUnit(list, 3109, 7, c.Master2, c.Line2);
    const TCloseProblem p = list.CheckForClose();
    EXPECT_EQ(static_cast<bool>(p), c.Problem) << c.Master2 << "/" << c.Line2;
    if (c.Problem) {
      EXPECT_EQ(p.Key, "textDuplicateUnitAddress");
    }
  }
}

TEST(DeviceList, FiveKeypadsOnALineAreRefusedWithAReason) {
  TDeviceList list = WithSystemModule();
  // Types 3111 and 3112 count together: two of each are accepted, and the fifth keypad of either
  // type is refused.
  for (int i = 0; i < 4; ++i) AddUnit(list, i % 2 ? 3111 : 3112, 10 + i);
  EXPECT_FALSE(list.CheckForClose());
  AddUnit(list, 3111, 20);
  EXPECT_EQ(list.CheckForClose().Key, "textTooManyKeypads");
}

TEST(DeviceList, ReplacingKeepsPlaceAddressIDAndCaption) {
  TDeviceList list = WithSystemModule();
  THardware_Module& old = AddUnit(list, 3110, 0x21);
  old.Caption = "Hall";
  // Read before the call, because afterwards the old unit is no longer in the list and the
  // reference must not be used.
  const uint16_t id = old.ModuleID;
  THardware_Module* now = list.ReplaceUnit(&old, 3109, nullptr);
  ASSERT_NE(now, nullptr);
  // The new unit takes the same slot, so the order of the list does not change.
  EXPECT_EQ(list.Modules[1].get(), now);
  EXPECT_EQ(now->TypeCode, 3109);
  EXPECT_EQ(now->BusAddress, 0x21);
  EXPECT_EQ(now->ModuleID, id);
  EXPECT_EQ(now->Caption, "Hall");
  EXPECT_TRUE(now->Changed);
  EXPECT_TRUE(list.Changed);
}

TEST(DeviceList, AnExchangeSwapsIdentityKeepsCaptionAndAddressAndMarksTheListChanged) {
  TDeviceList list = WithSystemModule();
  THardware_Module& a = AddUnit(list, 3110, 1, 0, 0);
  THardware_Module& b = AddUnit(list, 3110, 2, 1, 1);
  AddUnit(list, 3109, 3);
  a.Caption = "A";
  b.Caption = "B";
  // Both IDs are saved first, since the exchange overwrites them in place.
  const uint16_t idA = a.ModuleID, idB = b.ModuleID;
  // Only another unit of the same type qualifies, even on a different master and line; the 3109
  // and the unit itself are left out.
  ASSERT_EQ(list.ExchangeCandidates(&a), std::vector<THardware_Module*>{&b});
  ASSERT_TRUE(list.ExchangeUnits(&a, &b, nullptr));
  EXPECT_EQ(a.ModuleID, idB);
  EXPECT_EQ(b.ModuleID, idA);
  // Master and line travel with the ID, while caption and address stay with the object.
  EXPECT_EQ(a.MasterIndex, 1);
  EXPECT_EQ(a.Line, 1);
  EXPECT_EQ(b.MasterIndex, 0);
  EXPECT_EQ(a.Caption, "A");
  EXPECT_EQ(a.BusAddress, 1);
  EXPECT_TRUE(list.Changed);
}

TEST(DeviceList, TheXmlDescriptionHoldsTheBusUnitsOnly) {
  TDeviceList list = WithSystemModule();
  AddUnit(list, 3110, 1);
  const std::string xml = UnitsXmlDescription(list.Modules);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?><IO>\r\n", 0), 0u);
  EXPECT_TRUE(xml.ends_with("\r\n</IO>"));
  // The text is exactly as long as the empty description plus the XML of the one unit, so the
  // system module adds nothing.
  EXPECT_EQ(xml.size(), UnitsXmlDescription(WithSystemModule().Modules).size() +
                            HW_ModuleToXml(list.Modules[1].get())->str().size());
}

TEST(DeviceList, SaveWritesTheUnitsAndSettingsThatLoadBack) {
  const std::string path = MakeTestDir("device_list") + "/p.oxrm";
  {
    // The inner block ends the life of this ini and list, so what is loaded afterwards can only
    // come from the file.
    TMemIniFile ini(path);
    TDeviceList list;
    ASSERT_TRUE(list.Load(&ini, nullptr));
    THardware_Module* u = list.AddUnit(3110, 1, 1, nullptr);
    ASSERT_NE(u, nullptr);
    u->BusAddress = 0x33;
    u->Caption = "Kitchen";
    ASSERT_TRUE(list.Save(&ini, {true, 12, true}));
  }
  TMemIniFile again(path);
  TDeviceList list;
  ASSERT_TRUE(list.Load(&again, nullptr));
  const TDeviceSettings s = ReadDeviceSettings(again);
  EXPECT_TRUE(s.UseOffset);
  EXPECT_EQ(s.Offset, 12);
  EXPECT_TRUE(s.ShowAllDevices);
  const auto rows = BuildUnitRows(list.Modules, {1, 1}, nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Address, "0033");
  EXPECT_EQ(rows[0].Name, "Kitchen");
  EXPECT_EQ(rows[0].Channel, "2");
}

// The manager works on a copy of the project's loaded units: the copy holds every stored field, and
// no edit of it, down to a voice command of a room module, reaches the project's own.
TEST(DeviceList, ACopyOfTheLoadedUnitsHoldsThemWholeAndEditsStayInIt) {
  TMemIniFile ini;
  ini.SetText(GetFile(std::string(OXR_TEST_DATA) + "/hardware_fixture.oxrm"));
  TModuleIDBitmap ids{};
  auto loaded = HW_LoadAll(&ini, &ids, true);
  ASSERT_NE(loaded, nullptr);
  // The dump is text, so comparing it later shows a change in any field it prints, however deep.
  const std::string before = hwdump::List(*loaded);

  TDeviceList list;
  list.CopyFrom(*loaded, ids);
  ASSERT_EQ(list.Modules.size(), loaded->size());
  EXPECT_EQ(hwdump::List(list.Modules), before);
  EXPECT_EQ(list.IDBitmap, ids);
  // Equal contents are not enough: a shared module would let an edit pass through to the project.
  for (std::size_t i = 0; i < list.Modules.size(); ++i) EXPECT_NE(list.Modules[i].get(), (*loaded)[i].get());

  THardware_Module& room = *list.Modules[1];
  // Voice commands sit behind pointers inside a point's data, the deepest level here, where a
  // shallow copy would still share them.
  auto* voice = room.Groups[6]->Points[0].Data.As<TDataVOICE>();
  ASSERT_NE(voice, nullptr);
  ASSERT_FALSE(voice->Commands.empty());
  voice->Commands[0]->Caption = "edited";
  room.Caption = "edited";
  room.Groups[0]->Points[0].Caption = "edited";
  room.Groups[0]->Used = !room.Groups[0]->Used;
  list.Modules[2]->HWData.Reset();
  // Deleting and adding touch the copy's ID bitmap as well, which is why the caller's ids are
  // checked at the end.
  ASSERT_TRUE(list.DeleteUnit(list.Modules[0].get()));
  ASSERT_NE(list.AddUnit(3110, 0, 0, nullptr), nullptr);
  EXPECT_EQ(hwdump::List(*loaded), before);
  // Loading the same ini again gives the bitmap as it was at first, to compare with the one handed
  // to CopyFrom.
  EXPECT_EQ(ids, [&] {
    TModuleIDBitmap again{};
    HW_LoadAll(&ini, &again, true);
    return again;
  }());
}

// Rows built over the loaded units, made to point into a copy of them, point at the copy's units,
// groups and points in the same places and keep their texts.
TEST(DeviceList, RowsRebasedOntoACopyPointIntoTheCopyAlone) {
  TMemIniFile ini;
  ini.SetText(GetFile(std::string(OXR_TEST_DATA) + "/hardware_fixture.oxrm"));
  TModuleIDBitmap ids{};
  auto loaded = HW_LoadAll(&ini, &ids, true);
  ASSERT_NE(loaded, nullptr);
  TUnitListView view;
  view.ShowAllDevices = view.ShowAllIO = true;
  std::vector<TUnitRow> rows;
  // Stops at the first line that has units, so the test does not depend on where the fixture puts
  // them.
  for (int line = 0; line < 3 && rows.empty(); ++line) {
    view.Line = line;
    rows = BuildUnitRows(*loaded, view, nullptr);
  }
  ASSERT_FALSE(rows.empty());
  // Kept because the rebase rewrites the pointers in rows, and the old ones are needed to find
  // each place.
  const std::vector<TUnitRow> before = rows;
  TDeviceList copy;
  copy.CopyFrom(*loaded, ids);
  RebaseUnitRows(rows, *loaded, copy.Modules);
  // Turns a pointer into its position in a list, or -1 if it is not there; positions can be
  // compared across the two lists, pointers cannot.
  auto at = [](const THardwareList& list, const THardware_Module* m) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == m) return static_cast<int>(i);
    return -1;
  };
  bool groups = false, points = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TUnitRow& a = before[r];
    const TUnitRow& b = rows[r];
    SCOPED_TRACE(r);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.IO, a.IO);
    ASSERT_GE(at(copy.Modules, b.Owner), 0);
    EXPECT_EQ(at(copy.Modules, b.Owner), at(*loaded, a.Owner));
    // Module may be null in a row, and it must then stay null; otherwise it is the same unit as
    // Owner.
    EXPECT_EQ(b.Module, a.Module ? b.Owner : nullptr);
    if (!a.Group) {
      EXPECT_EQ(b.Group, nullptr);
      continue;
    }
    groups = true;
    points = points || a.IO >= 0;
    // The group's slot is looked up in the original unit, and the rebased row must point at the
    // same slot of the copied unit.
    int slot = -1;
    for (std::size_t g = 0; g < a.Owner->Groups.size(); ++g)
      if (a.Owner->Groups[g].get() == a.Group) slot = static_cast<int>(g);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(b.Group, b.Owner->Groups[static_cast<std::size_t>(slot)].get());
  }
  // Without a group row and a point row in the fixture, the checks above would pass having tested
  // only units.
  EXPECT_TRUE(groups && points) << "the fixture's rows have groups and points";
}

}  // namespace
