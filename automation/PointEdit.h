#pragma once
// What every point page of the IO editor does to the rows an edit applies to: the rows selected or
// focused, in list order, whose module and group are still there and whose point has a record; each
// gets its point's changed flag and the row's mark, the focused one the typed caption. A row whose
// module or group vanished meanwhile is skipped and nothing is written for it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/IOSetupPages.h"
#include "automation/PointRows.h"
#include "model/HardwareServices.h"

// The rows of a point list the user has marked: the focused (current) row, -1 for none, and the
// selected ones in ascending order.
struct TPointSelection {
  int Focused = -1;
  std::vector<int> Selected;
  bool Takes(int row) const;
};

// A row's point, resolved from its address in the module list as it is now.
struct TRowPoint {
  THardware_Module* Module = nullptr;
  TZarizeni* Group = nullptr;
  TIOZarizeni* Point = nullptr;
  explicit operator bool() const { return Point != nullptr; }
};
// Only used groups, and only a point with a data record.
TRowPoint ResolveRowPoint(THardwareList* hardware, uint32_t address);

struct TEditedPoint {
  TPointRow& Row;
  bool Focused;
  TRowPoint Where;
};

// The column of a row that shows the point's caption: the row's caption for counters and timers,
// else the third column (the second sub-item).
std::string* CaptionCell(TPointList list, TPointRow& row);

// Runs edit for every row the edit applies to, after marking it and, for the focused row, storing
// caption (when given) as the point's caption; the caption cell shows the point's caption after.
// Returns the number of rows edited.
int ForEachEditedPoint(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows,
                       const TPointSelection& selection, const std::optional<std::string>& caption,
                       const std::function<void(TEditedPoint&)>& edit);

// A number typed into a point page's edit: "," accepted, "abc" 0, beyond a float's range the
// largest float of that sign.
float EditFloat(std::string_view text);
