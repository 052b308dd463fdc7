/*
 * Builds a two-level tree of bus lines and their units from the hardware list and keeps the check
 * states of both levels in agreement. Build comes first and leaves every node unchecked;
 * RestoreChecks then applies saved module IDs, and StoreChecks reads them back through Units. A
 * line's state is derived from its units, while a change to the line itself is pushed down to
 * them. Nodes point at modules owned by the hardware list, so that list must outlive the tree's
 * use.
 */
#include "automation/UnitFilterTree.h"

#include <algorithm>
#include <unordered_set>

std::string UnitLineText(int masterIndex, int lineIndex) {
  if (masterIndex == 0) return "MI RWB" + std::to_string(lineIndex + 1);
  return "MI" + std::to_string((masterIndex - 1) * 2) + " RWB" + std::to_string(lineIndex + 1);
}

void TUnitFilterTree::Build(const THardwareList& hardware) {
  Roots.clear();
  for (const auto& m : hardware) {
    if (!m) continue;
    TUnitNode unit;
    unit.Text = m->Caption;
    unit.Module = m.get();
    if (m->TypeCode == mtSystemModule) {
      Roots.push_back(std::move(unit));
      continue;
    }
    const int key = m->MasterIndex * 16 + m->Line;
    auto line = std::find_if(Roots.begin(), Roots.end(), [&](const TUnitNode& n) { return n.IsLine() && n.LineKey == key; });
    if (line == Roots.end()) {
      TUnitNode node;
      node.Text = UnitLineText(m->MasterIndex, m->Line);
      node.LineKey = key;
      Roots.push_back(std::move(node));
      // push_back may have moved the nodes, so the iterator is taken afresh.
      line = Roots.end() - 1;
    }
    line->Children.push_back(std::move(unit));
  }
}

int TUnitFilterTree::StateFromChildren(const TUnitNode& line) {
  const auto checked = std::count_if(line.Children.begin(), line.Children.end(),
                                     [](const TUnitNode& c) { return c.State == ucChecked; });
  // Tested first, so a line without units counts as unchecked rather than as fully checked.
  if (checked == 0) return ucUnchecked;
  return checked == static_cast<long>(line.Children.size()) ? ucChecked : ucPartly;
}

void TUnitFilterTree::RestoreChecks(const std::vector<uint16_t>& selectedUnits) {
  const std::unordered_set<uint16_t> ids(selectedUnits.begin(), selectedUnits.end());
  bool any = false;
  auto check = [&](TUnitNode& n) {
    n.State = n.Module && ids.count(n.Module->ModuleID) ? ucChecked : ucUnchecked;
    any = any || n.State == ucChecked;
  };
  for (TUnitNode& root : Roots) {
    if (root.Children.empty()) {
      check(root);
      continue;
    }
    for (TUnitNode& c : root.Children) check(c);
    root.State = StateFromChildren(root);
  }
  // An empty saved selection also ends here, so a tree stored with nothing checked comes back
  // fully checked.
  if (!any) SetAll(true);
}

std::vector<uint16_t> TUnitFilterTree::StoreChecks() const {
  std::vector<uint16_t> ids;
  for (const TUnitNode* n : Units(true)) ids.push_back(n->Module->ModuleID);
  return ids;
}

// Plain character order puts "MI10 RWB1" before "MI2 RWB1". Nodes move, so indexes for Toggle and
// pointers from Units taken earlier no longer fit.
void TUnitFilterTree::Sort() {
  auto byText = [](const TUnitNode& a, const TUnitNode& b) { return a.Text < b.Text; };
  std::stable_sort(Roots.begin(), Roots.end(), byText);
  for (TUnitNode& r : Roots) std::stable_sort(r.Children.begin(), r.Children.end(), byText);
}

void TUnitFilterTree::Toggle(int root, int child) {
  if (root < 0 || root >= static_cast<int>(Roots.size())) return;
  TUnitNode& line = Roots[root];
  if (child >= static_cast<int>(line.Children.size())) return;
  TUnitNode& node = child < 0 ? line : line.Children[child];
  switch (node.State) {
    case ucUnchecked: node.State = ucChecked; break;
    case ucChecked:
    // A partly checked line is cleared first; a second toggle then checks all its units.
    case ucPartly: node.State = ucUnchecked; break;
    default: return;
  }
  if (child < 0)
    for (TUnitNode& c : line.Children) c.State = node.State;
  else
    line.State = StateFromChildren(line);
}

void TUnitFilterTree::SetAll(bool checked) {
  const int state = checked ? ucChecked : ucUnchecked;
  for (TUnitNode& r : Roots) {
    r.State = state;
    for (TUnitNode& c : r.Children) c.State = state;
  }
}

std::vector<const TUnitNode*> TUnitFilterTree::Units(bool checkedOnly) const {
  std::vector<const TUnitNode*> out;
  auto take = [&](const TUnitNode& n) {
    // Lines have no module and are left out, so StoreChecks can use Module without a test.
    if (n.Module && (!checkedOnly || n.State != ucUnchecked)) out.push_back(&n);
  };
  for (const TUnitNode& r : Roots) {
    if (r.Children.empty()) take(r);
    for (const TUnitNode& c : r.Children) take(c);
  }
  return out;
}

int FindUpperNode(std::span<const int> levels, int index) {
  if (index < 0 || index >= static_cast<int>(levels.size())) return -1;
  if (index == 0) return 0;
  // The nearest earlier node of a lower level is the parent: with levels 0,1,2,1, index 3 passes 2
  // and 1 and falls through to 0.
  for (int i = index - 1; i > 0; --i)
    if (levels[i] < levels[index]) return i;
  return 0;
}
