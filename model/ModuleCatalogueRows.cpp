#include "model/IOTypes.h"
#include "model/ModuleCatalogueTables.h"

namespace catalogue {

namespace {
using F = TPointField;
constexpr bool kByGroup = true;   // DeclareByGroupType left at 1
constexpr bool kByPoint = false;  // DeclareByGroupType cleared
constexpr THWDataKind kNoHW = THWDataKind::None;
constexpr TCaptionForm kCount = TCaptionForm::WithCount;
constexpr TCaptionForm kModel = TCaptionForm::ModelName;
}  // namespace

// clang-format off
const std::vector<TModuleSpec>& ModuleRows() {
  static const std::vector<TModuleSpec> rows = {
    {0x9FFF, 0, kByGroup, kNoHW, {
      {.Kind = ikBit, .Count = 32, .Caption = "user bits", .Address = 0},
      {.Kind = ikCNTR, .Count = 32, .Caption = "CNTR"},
      {.Kind = ikTIM, .Count = 32, .Caption = "TIM"},
      {.Kind = ikSYS, .Count = 1, .Caption = "SYS", .AlwaysUsed = true},
      {.Kind = ikAG, .Count = 16, .Caption = "AG", .Points = {
        GlobalCaptions(8, {"azt_Medical", "azt_Trouble", "azt_Tamper", "azt_Fire", "azt_Gas", "azt_Water", "azt_HiTemp", "azt_LoTemp"}),
        On(F::AlarmGroupFixed, 8, 15)}},
      {.Kind = ikDI, .Count = 4, .Caption = "IN", .Area = 2, .Address = 58, .Points = {
        Captions(0, {"IN1", "IN2", "IN3", "IN4"}), On(F::CanNegate, 0, 3)}},
    }, "system"},
  };
  return rows;
}
// clang-format on

}  // namespace catalogue
