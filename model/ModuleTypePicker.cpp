/*
 * Turns the two fixed code tables into display rows for the picker. The switches choose which
 * tables contribute, the rows of both are merged into one name order, and the row matching the
 * current type is marked so that its position can be looked up afterwards.
 */
#include "model/ModuleTypePicker.h"

#include <algorithm>

#include "model/ModuleCatalogue.h"
#include "platform/TextUtils.h"

namespace {

constexpr int32_t kWired[] = {3104, 3102, 3119, 3120, 3121, 3122, 3115, 3116, 3117, 3118, 3125, 3126, 3143, 3127,
                              3110, 3109, 3107, 3108, 3113, 3114, 3101, 3112, 3111, 3124, 3123, 3133, 3148, 3691,
                              3149, 3150, 3145, 3157, 3132, 3152, 3144, 3151, 3312, 3313, 3314, 3315, 3317, 3316,
                              3319, 3324, 3310, 3311, 3325, 3329, 3333, 3339, 3320, 3330, 3331};
constexpr int32_t kRF[] = {3201, 3208, 3230, 3231, 3204, 3232, 3217, 3228, 3229, 3209, 3505};

void AddRows(std::vector<TModuleTypeRow>& rows, std::span<const int32_t> codes, int32_t current,
             TGlobalTextProvider* texts) {
  for (int32_t code : codes) {
    TModuleTypeRow row;
    row.Code = code;
    row.Name = HW_GetTypeName(code, false);
    // Name must be filled before this, as it is the fallback when the text is not found.
    row.Description = GlobalTextOr(texts, HW_GetTypeName(code, true) + "_Caption", row.Name);
    row.Current = code == current;
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::span<const int32_t> WiredModuleTypes() { return kWired; }
std::span<const int32_t> RFModuleTypes() { return kRF; }

std::vector<TModuleTypeRow> ModuleTypePickerRows(int32_t currentType, bool wired, bool rf, TGlobalTextProvider* texts) {
  std::vector<TModuleTypeRow> rows;
  if (wired) AddRows(rows, kWired, currentType, texts);
  if (rf) AddRows(rows, kRF, currentType, texts);
  // Stable, so rows whose names compare equal keep table order, wired ones before RF ones.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TModuleTypeRow& a, const TModuleTypeRow& b) { return CompareText(a.Name, b.Name) < 0; });
  return rows;
}

// Gives -1 too when the current type belongs to a table that was switched off, so check before
// indexing.
int CurrentModuleTypeRow(const std::vector<TModuleTypeRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Current) return static_cast<int>(i);
  return -1;
}
