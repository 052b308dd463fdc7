#pragma once
// The IO editor's unit filter: one node per bus line with units under it, one node per unit, the
// system module's node at the root, each with a check state. The point lists take the points of
// the checked units; the checked module IDs are kept from one opening to the next.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/HardwareServices.h"

enum TUnitCheck : int { ucUnchecked = 1, ucChecked = 2, ucPartly = 3 };

struct TUnitNode {
  std::string Text;
  int LineKey = -1;                          // line node: master index x 16 + line index
  const THardware_Module* Module = nullptr;  // unit node
  int State = ucUnchecked;
  std::vector<TUnitNode> Children;

  bool IsLine() const { return Module == nullptr && LineKey >= 0; }
};

// "MI RWB2" for master 0 line 1, "MI0 RWB1" for master 1 line 0, "MI2 RWB1" for master 2 line 0.
std::string UnitLineText(int masterIndex, int lineIndex);

class TUnitFilterTree {
 public:
  std::vector<TUnitNode> Roots;

  // Rebuilds the nodes from the module list in list order, every node unchecked.
  void Build(const THardwareList& hardware);
  // Checks the units of the IDs, their lines by their units; all nodes when none of the IDs is in
  // the tree (a first opening, another project).
  void RestoreChecks(const std::vector<uint16_t>& selectedUnits);
  // The module IDs of every unit node not unchecked, in tree order.
  std::vector<uint16_t> StoreChecks() const;
  // Sorts lines and the units under each line by their text.
  void Sort();
  // Toggles a root (child -1) or a unit under a root: a line passes its new state to its units, a
  // unit under a line sets the line's state from its units.
  void Toggle(int root, int child = -1);
  // Select all / deselect all: every node at every level.
  void SetAll(bool checked);
  // The unit nodes in tree order; with checkedOnly those not unchecked.
  std::vector<const TUnitNode*> Units(bool checkedOnly) const;

 private:
  static int StateFromChildren(const TUnitNode& line);
};

// The node above the one at index in a tree given as the level of each node in tree order: its
// parent for a node of level 1 or deeper, the first node for a root and for the first node
// itself; -1 for an index outside the tree.
int FindUpperNode(std::span<const int> levels, int index);
