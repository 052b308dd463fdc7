/*
 * Pins down how a hardware list becomes a two-level tree of lines and units whose check marks
 * choose unit ids. Trees here are built from the list, given the remembered ids and then sorted,
 * so expected indexes refer to sorted nodes. Ticks pass both ways between a line and its units,
 * and the ticked ids come back out for storing. The last test checks parent lookup on a plain list
 * of node levels.
 */
#include "automation/UnitFilterTree.h"

#include <gtest/gtest.h>

namespace {
// Each tuple is caption, master, line and id; master and line must fit in a byte, since they are
// cast to uint8_t. The system module is appended last unless `system` is false.
THardwareList Modules(std::initializer_list<std::tuple<const char*, int, int, uint16_t>> units, bool system = true) {
  THardwareList list;
  for (auto [caption, master, line, id] : units) {
    auto m = std::make_unique<THardware_Module>(3119, 5, id);
    m->Caption = caption;
    m->MasterIndex = uint8_t(master);
    m->Line = uint8_t(line);
    list.push_back(std::move(m));
  }
  if (system) {
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    list.push_back(std::move(s));
  }
  return list;
}

TUnitFilterTree Tree(const THardwareList& list, const std::vector<uint16_t>& selected) {
  TUnitFilterTree t;
  t.Build(list);
  t.RestoreChecks(selected);
  t.Sort();
  return t;
}
}  // namespace

TEST(UnitFilterTree, LineNodesByMasterAndLineOneNodePerLine) {
  struct Case {
    int Master, Line;
    const char* Text;
  } cases[] = {{0, 0, "MI RWB1"}, {0, 1, "MI RWB2"}, {1, 0, "MI0 RWB1"}, {1, 1, "MI0 RWB2"}, {2, 0, "MI2 RWB1"}, {2, 2, "MI2 RWB3"}};
  for (const Case& c : cases) EXPECT_EQ(UnitLineText(c.Master, c.Line), c.Text);

  const THardwareList list = Modules({{"b", 0, 1, 1}, {"a", 0, 1, 2}, {"c", 2, 0, 3}, {"d", 1, 0, 4}});
  const TUnitFilterTree t = Tree(list, {});
  ASSERT_EQ(t.Roots.size(), 4u);
  EXPECT_EQ(t.Roots[0].Text, "MI RWB2");
  ASSERT_EQ(t.Roots[0].Children.size(), 2u);
  EXPECT_EQ(t.Roots[0].Children[0].Text, "a");
  EXPECT_EQ(t.Roots[0].LineKey, 1);
  EXPECT_EQ(t.Roots[1].Text, "MI0 RWB1");
  EXPECT_EQ(t.Roots[2].Text, "MI2 RWB1");
  EXPECT_EQ(t.Roots[2].LineKey, 32);
  EXPECT_EQ(t.Roots[3].Text, "System");
  EXPECT_TRUE(t.Roots[3].Children.empty());
}

TEST(UnitFilterTree, RememberedUnitsAreCheckedAndUnknownOnesCheckEverything) {
  const THardwareList list = Modules({{"a", 0, 0, 1}, {"b", 0, 0, 2}, {"c", 1, 0, 3}});
  struct Case {
    std::vector<uint16_t> Selected;
    std::vector<uint16_t> Stored;
    int Line0, Line1;
  } cases[] = {
      {{}, {1, 2, 3, kSystemModuleID}, ucChecked, ucChecked},          // first opening
      {{900, 901}, {1, 2, 3, kSystemModuleID}, ucChecked, ucChecked},  // another project's units
      {{2}, {2}, ucPartly, ucUnchecked},
      {{1, 2, kSystemModuleID}, {1, 2, kSystemModuleID}, ucChecked, ucUnchecked},
  };
  for (const Case& c : cases) {
    const TUnitFilterTree t = Tree(list, c.Selected);
    EXPECT_EQ(t.StoreChecks(), c.Stored);
    EXPECT_EQ(t.Roots[0].State, c.Line0);
    EXPECT_EQ(t.Roots[1].State, c.Line1);
  }
  const THardwareList none;
  TUnitFilterTree empty = Tree(none, {5});
  EXPECT_TRUE(empty.StoreChecks().empty());
}

TEST(UnitFilterTree, TogglingUnitsSetsTheirLineAndALineItsUnits) {
  const THardwareList list = Modules({{"a", 0, 0, 1}, {"b", 0, 0, 2}, {"c", 1, 0, 3}});
  TUnitFilterTree t = Tree(list, {});
  t.Toggle(0, 0);
  EXPECT_EQ(t.Roots[0].State, ucPartly);
  t.Toggle(0, 1);
  EXPECT_EQ(t.Roots[0].State, ucUnchecked) << "the line's last unit unchecked";
  t.Toggle(0, 0);
  EXPECT_EQ(t.Roots[0].State, ucPartly) << "one of all-unchecked units checked";
  t.Toggle(1, 0);
  t.Toggle(1, 0);
  EXPECT_EQ(t.Roots[1].State, ucChecked) << "the line's only unit";
  t.Toggle(0);  // partly -> unchecked, passed on
  EXPECT_EQ(t.Roots[0].Children[0].State, ucUnchecked);
  EXPECT_EQ(t.Roots[0].Children[1].State, ucUnchecked);
  t.Toggle(2);  // the system module's node changes only itself
  EXPECT_EQ(t.Roots[2].State, ucUnchecked);
  EXPECT_EQ(t.StoreChecks(), (std::vector<uint16_t>{3}));
  t.SetAll(false);
  EXPECT_TRUE(t.StoreChecks().empty());
  EXPECT_EQ(t.Roots[1].State, ucUnchecked);
  t.SetAll(true);
  EXPECT_EQ(t.StoreChecks().size(), 4u);
}

TEST(UnitFilterTree, FindUpperNodeGivesTheParentOrTheFirstNode) {
  // Index 2, at level 2, looks back to the nearest lower level, index 1. Index 4 is itself at
  // level 0 and yields the first node; an index outside the list yields -1.
  const std::vector<int> levels{0, 1, 2, 1, 0, 1};
  struct Case {
    int Index, Upper;
  } cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 4}, {6, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindUpperNode(levels, c.Index), c.Upper) << c.Index;
}
