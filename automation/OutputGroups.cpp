/*
 * Edits the list of output groups and the membership bits that point at it. A group's number is
 * its identity: sorting and renaming move entries but keep the number, so the bits in the records
 * stay valid. DeleteGroup clears a number's bits because AddGroup may hand the same number out
 * again.
 */
#include "automation/OutputGroups.h"

#include <algorithm>

#include "platform/TextUtils.h"

int FreeGroupNumber(const TGroupList& groups) {
  // Fills gaps first: with 1, 2 and 4 taken it returns 3. A finite list always leaves a number
  // free, so the loop ends.
  for (int n = 1;; ++n)
    if (std::none_of(groups.begin(), groups.end(), [n](const TGroupItem& g) { return g.ID == n; })) return n;
}

void SortGroups(TGroupList& groups) {
  std::stable_sort(groups.begin(), groups.end(),
                   [](const TGroupItem& a, const TGroupItem& b) { return CompareText(a.Name, b.Name) < 0; });
}

std::optional<int> AddGroup(TGroupList& groups, const std::string& name) {
  // With fewer than 32 entries the smallest free number is at most 32, so its bit index stays
  // within 0 to 31.
  if (groups.size() >= kMaxOutputGroups) return std::nullopt;
  const int number = FreeGroupNumber(groups);
  groups.push_back({name, number});
  SortGroups(groups);
  return number;
}

int RenameGroup(TGroupList& groups, std::size_t index, const std::string& name) {
  if (index >= groups.size()) return -1;
  groups[index].Name = name;
  SortGroups(groups);
  // Sorting may have moved the entry, so its place is looked up again by exact name.
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].Name == name) return static_cast<int>(i);
  return -1;
}

TGroupMap* GroupBits(TIOZarizeni& point, int32_t kind) {
  if (kind == ikAO) {
    if (TDataAO* ao = point.Data.As<TDataAO>()) return &ao->Groups;
  } else if (kind == ikDO) {
    if (TDataDO* d = point.Data.As<TDataDO>()) return &d->Groups;
  }
  return nullptr;
}

int DeleteGroup(TGroupList& groups, std::size_t index, THardwareList* hardware, int32_t kind) {
  if (index >= groups.size()) return 0;
  // Read before the erase below, after which the index would name another entry.
  const int number = groups[index].ID;
  int changed = 0;
  if (number >= 1 && hardware)
    for (const auto& module : *hardware) {
      if (!module) continue;
      for (const auto& group : module->Groups) {
        // The first empty slot ends the module's groups.
        if (!group) break;
        if (group->Kind != kind) continue;
        for (TIOZarizeni& point : group->Points) {
          TGroupMap* bits = GroupBits(point, kind);
          // Points without the bit are passed over, so they are neither marked as changed nor
          // counted.
          if (!bits || !HW_GetBit(*bits, number - 1)) continue;
          HW_SetBit(*bits, number - 1, 0);
          point.Changed = true;
          ++changed;
        }
      }
    }
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(index));
  return changed;
}

int SetGroupMembership(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows,
                       const TPointSelection& selection, int number, bool checked) {
  const int32_t kind = list == TPointList::Lighting ? ikAO : ikDO;
  // No caption is passed, so the focused point keeps its own.
  return ForEachEditedPoint(list, hardware, rows, selection, std::nullopt, [&](TEditedPoint& e) {
    if (number < 1) return;
    if (TGroupMap* bits = GroupBits(*e.Where.Point, kind)) HW_SetBit(*bits, number - 1, checked ? 1 : 0);
  });
}
