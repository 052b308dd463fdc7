/*
 * Checks how the RF units in a master's bond rows are merged into a device list. WithSystemModule
 * starts the list, Unit adds modules to it, and TAnswers scripts the replies to the question
 * whether an existing unit without an address should take the one found. AdoptRfModules is then
 * given rows of type, slot and address, and the tests look at its result, the modules and the
 * list's Changed flag. The last tests cover where masters are reached and the wording of the
 * question.
 */
#include "model/RfAdoption.h"

#include <gtest/gtest.h>

#include "common/Functions.h"
#include "model/HardwareServices.h"

namespace {

constexpr int kRfSwitch = 3201;
constexpr int kRfDimmer = 3208;

THardware_Module& Unit(TDeviceList& list, int type, int address, int master = 0, int line = kRFLine,
                       const std::string& caption = {}) {
  bool found = false;
  const uint16_t id = HW_FindFreeModuleID(&list.IDBitmap, 0xFFFF, &found);
  // The ID is marked as taken before the next call looks for a free one; otherwise two units would
  // get the same ID. The found flag is not looked at, so the bitmap must still have room.
  SetBitInBytes(list.IDBitmap, id, true);
  auto m = std::make_unique<THardware_Module>(type, address, id);
  m->MasterIndex = static_cast<uint8_t>(master);
  m->Line = static_cast<uint8_t>(line);
  if (!caption.empty()) m->Caption = caption;
  list.Modules.push_back(std::move(m));
  // The module lives on the heap and is owned by the list, so this reference stays valid when
  // later calls make the vector grow.
  return *list.Modules.back();
}

TDeviceList WithSystemModule() {
  TDeviceList list;
  list.Modules.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, kSystemModuleID));
  return list;
}

struct TAnswers {
  std::vector<bool> Replies;
  std::vector<std::string> Asked;  // captions of the candidates asked about
  std::function<bool(const THardware_Module&, const TBondRow&)> Ask() {
    // The callable keeps a pointer to this object, so the TAnswers must outlive it.
    return [this](const THardware_Module& m, const TBondRow&) {
      Asked.push_back(m.Caption);
      // The caption is stored first, so the size of Asked is the number of the current question:
      // the first reads Replies[0]. Questions beyond the scripted replies are answered with no.
      const bool yes = Asked.size() <= Replies.size() && Replies[Asked.size() - 1];
      return yes;
    };
  }
};

TEST(RfAdoption, AModuleKnownAtItsAddressIsNotAddedAgain) {
  TDeviceList list = WithSystemModule();
  Unit(list, kRfSwitch, 0x1234);
  // This unit has the right type and no address, so it would be asked about if the match at 0x1234
  // did not settle the row first.
  Unit(list, kRfSwitch, kNoBusAddress, 0, kRFLine, "spare");
  TAnswers answers;
  const auto result = AdoptRfModules(list, 0, {{kRfSwitch, 0, 0x1234}}, answers.Ask(), nullptr);
  EXPECT_EQ(result.Added, 0);
  EXPECT_TRUE(answers.Asked.empty()) << "a known module never asks about an unaddressed one";
  EXPECT_EQ(list.Modules.size(), 3u);
  EXPECT_FALSE(list.Changed);
}

TEST(RfAdoption, UnaddressedUnitsOfTheTypeAreOfferedTheAddressInTurn) {
  // No and then yes passes over "hall" and gives the address to "kitchen"; yes at once stops at
  // "hall"; two refusals leave both without an address and add a new module, making 4 + 1 = 5.
  struct TCase {
    std::vector<bool> Replies;
    int32_t FirstAddress, SecondAddress;
    int Added;
  } cases[] = {
      {{false, true}, kNoBusAddress, 0x0A0B, 0},
      {{true}, 0x0A0B, kNoBusAddress, 0},
      {{false, false}, kNoBusAddress, kNoBusAddress, 1},
  };
  for (const TCase& c : cases) {
    TDeviceList list = WithSystemModule();
    THardware_Module& first = Unit(list, kRfSwitch, kNoBusAddress, 0, kRFLine, "hall");
    THardware_Module& second = Unit(list, kRfSwitch, kNoBusAddress, 0, kRFLine, "kitchen");
    Unit(list, kRfDimmer, kNoBusAddress, 0, kRFLine, "other type");
    TAnswers answers{c.Replies, {}};
    const auto result = AdoptRfModules(list, 0, {{kRfSwitch, 5, 0x0A0B}}, answers.Ask(), nullptr);
    EXPECT_EQ(first.BusAddress, c.FirstAddress);
    EXPECT_EQ(second.BusAddress, c.SecondAddress);
    EXPECT_EQ(result.Added, c.Added);
    EXPECT_EQ(list.Modules.size(), 4u + c.Added);
    // Giving an address to an existing unit counts as a change too, even though nothing was added.
    EXPECT_TRUE(list.Changed);
    for (const std::string& asked : answers.Asked) EXPECT_NE(asked, "other type");
  }
}

TEST(RfAdoption, TheSameTypeAndAddressElsewhereDoesNotCount) {
  struct TCase {
    int Master, Line;
  } cases[] = {{1, kRFLine}, {0, 0}, {0, 1}};
  for (const TCase& c : cases) {
    TDeviceList list = WithSystemModule();
    // On the same master and line the first unit would make the row known and the second would be
    // asked about. Under another master or on another line both must be passed over, so a new
    // module is added.
    Unit(list, kRfSwitch, 0x0101, c.Master, c.Line);
    Unit(list, kRfSwitch, kNoBusAddress, c.Master, c.Line);
    TAnswers answers{{true}, {}};
    const auto result = AdoptRfModules(list, 0, {{kRfSwitch, 0, 0x0101}}, answers.Ask(), nullptr);
    EXPECT_TRUE(answers.Asked.empty());
    ASSERT_EQ(result.Added, 1);
    const THardware_Module& added = *list.Modules.back();
    EXPECT_EQ(added.TypeCode, kRfSwitch);
    EXPECT_EQ(added.BusAddress, 0x0101);
    EXPECT_EQ(added.Line, kRFLine);
    EXPECT_EQ(added.MasterIndex, 0);
    EXPECT_TRUE(added.Changed);
  }
}

TEST(RfAdoption, NewUnitsTakeTheLowestFreeIdsInTurnAndEmptySlotsAreSkipped) {
  TDeviceList list = WithSystemModule();
  Unit(list, kRfSwitch, 0x0001);  // ID 0
  // ID 2 is taken without a module having it. With 0 and 2 gone, the three new units get 1, 3 and
  // 4.
  SetBitInBytes(list.IDBitmap, 2, true);
  // The row with type 0 is an empty slot and takes no ID. The question may be an empty function
  // here because no unit in the list lacks an address.
  const auto result = AdoptRfModules(
      list, 0, {{kRfDimmer, 0, 0x0010}, {0, 1, 0}, {kRfSwitch, 2, 0x0020}, {kRfSwitch, 3, 0x0030}}, {}, nullptr);
  EXPECT_EQ(result.Added, 3);
  ASSERT_EQ(list.Modules.size(), 5u);
  EXPECT_EQ(list.Modules[2]->ModuleID, 1);
  EXPECT_EQ(list.Modules[3]->ModuleID, 3);
  EXPECT_EQ(list.Modules[4]->ModuleID, 4);
  for (std::size_t i = 2; i < 5; ++i) EXPECT_NE(list.Modules[i]->TypeCode, 0);
  EXPECT_TRUE(GetBitInBytes(list.IDBitmap, 4));
}

TEST(RfAdoption, NoFreeModuleIdLeavesTheRowOutAndSaysSo) {
  TDeviceList list = WithSystemModule();
  // With every bit set no ID is free. The row must come back with its slot, and the list is
  // neither extended nor marked as changed.
  list.IDBitmap.fill(0xFF);
  const auto result = AdoptRfModules(list, 0, {{kRfSwitch, 7, 0x0707}}, {}, nullptr);
  EXPECT_EQ(result.Added, 0);
  ASSERT_EQ(result.NotAdded.size(), 1u);
  EXPECT_EQ(result.NotAdded[0].Slot, 7);
  EXPECT_EQ(list.Modules.size(), 1u);
  EXPECT_FALSE(list.Changed);
}

TEST(RfAdoption, MastersAreReachedAtTheirLineAndAddress) {
  struct TCase {
    int Master, LineTab, Line, Address;
  } cases[] = {{0, 0, 0, 2}, {0, 1, 0, 2}, {0, kRFLine, 0, 4}, {1, 0, 3, 0}, {2, 1, 3, 2}, {3, 0, 3, 4}, {4, 0, 3, 6}};
  for (const TCase& c : cases) {
    const auto target = RfMasterTarget(c.Master, c.LineTab);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Line, c.Line) << c.Master;
    EXPECT_EQ(target->Address, c.Address) << c.Master;
  }
  EXPECT_FALSE(RfMasterTarget(5, 0));
  EXPECT_EQ(BusMasterTarget(0)->Address, 2) << "the wired master is not the RF one";
}

TEST(RfAdoption, TheReplaceQuestionNamesBothAddresses) {
  THardware_Module candidate(kRfSwitch, kNoBusAddress, 9);
  candidate.Caption = "Obývák";
  const std::string text = RfReplaceQuestion(candidate, {kRfSwitch, 3, 0x0A0B});
  // Addresses are written as four upper-case hex digits: 0x0A0B keeps its leading zero and the
  // unassigned address reads FFFF.
  EXPECT_NE(text.find("Adresa:\tFFFF\nPopis:\tObývák\n\nNový modul:\nAdresa:\t0A0B\n\nNahradit?"), std::string::npos)
      << text;
  // Only the beginning is matched, up to the type label, so the text for the type itself is left
  // open.
  EXPECT_EQ(text.rfind("Byl nalezen RF modul s nepřiřazenou adresou.\n\nTyp:\t", 0), 0u);
}

}  // namespace
