#pragma once
// The project's lighting and binary groups as the IO editor's group menu edits them: numbered from
// 1, never renumbered, at most 32 of each, the list kept sorted by name; membership lives in the
// output records' bit sets (bit number - 1).
#include <optional>
#include <string>
#include <vector>

#include "automation/GenerationInputs.h"
#include "automation/PointEdit.h"

constexpr std::size_t kMaxOutputGroups = 32;

// The smallest number from 1 up that no group carries.
int FreeGroupNumber(const TGroupList& groups);
// Sorted by name, blind to case; equal names keep their order.
void SortGroups(TGroupList& groups);
// Adds the group under the free number and sorts; none when the list is full.
std::optional<int> AddGroup(TGroupList& groups, const std::string& name);
// Renames the entry, sorts, and answers the index of the first entry of that name.
int RenameGroup(TGroupList& groups, std::size_t index, const std::string& name);
// Clears bit (number - 1) in every record of the kind (ikAO lighting, ikDO binary) of every module,
// shown or not, marking only the points that had it; then the entry goes. Returns the points changed.
int DeleteGroup(TGroupList& groups, std::size_t index, THardwareList* hardware, int32_t kind);

// The group bit set of a point of the kind, null when it has none.
TGroupMap* GroupBits(TIOZarizeni& point, int32_t kind);

// A group's check mark toggled: bit (number - 1) set to checked in every row the edit applies to
// (the rows are marked even for a number below 1, which writes nothing).
int SetGroupMembership(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows,
                       const TPointSelection& selection, int number, bool checked);
