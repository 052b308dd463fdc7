/*
 * Clamps the stepped index to the list: with 5 rows, Down from row 4 stays at 4.
 */
#include "automation/DescriptionKeys.h"

#include <algorithm>

std::optional<int> DescriptionStepRow(int rowCount, int focused, TDescriptionStep step) {
  if (rowCount <= 0 || focused < 0 || focused >= rowCount) return std::nullopt;
  const int next = focused + (step == TDescriptionStep::Down ? 1 : -1);
  return std::clamp(next, 0, rowCount - 1);
}
