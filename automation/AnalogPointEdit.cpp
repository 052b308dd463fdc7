/*
 * Moves analog-input settings between the point records of a hardware list and the texts of an
 * edit page. The functions for a row first resolve its address to a record, and without one they
 * show an empty record part or write no setting. Showing formats the stored numbers with fixed
 * decimals; editing parses the text back and stores just the sender's field, because the other
 * texts are rounded and would overwrite finer stored values. Settings and the direct-control
 * output go through ForEachEditedPoint for several rows, while a test value goes into the current
 * row alone.
 */
#include "automation/AnalogPointEdit.h"

#include <algorithm>
#include <cmath>

#include "common/Functions.h"
#include "platform/Numbers.h"

namespace {
constexpr const char* kDirectControlTemplate = "[MO] ~ [IO]";

// The fraction is dropped before clamping, so 55.9 stores 55, 130 stores 100 and -5 stores 0. This
// matches the output fields, which are shown without decimals.
float Percent(std::string_view text) { return std::clamp(std::trunc(EditFloat(text)), 0.0f, 100.0f); }

// Folds an unresolved row into the null that callers test for, so one check covers them before
// they touch the record.
TDataAI* AnalogRecord(const TRowPoint& where) { return where ? where.Point->Data.As<TDataAI>() : nullptr; }
}  // namespace

// The byte counts tenths of a second: 23 reads "2.3" and 255 reads "25.5".
std::string FilterText(uint8_t filter) { return FormatFixed(filter * 0.1, 1); }

uint8_t FilterByte(std::string_view seconds) {
  // Tenths, truncated; the small allowance keeps 2.3 from becoming 22 through its binary form.
  const double tenths = std::floor(static_cast<double>(EditFloat(seconds)) * 10.0 + 1e-6);
  // The clamp has to work on the double, since converting a value outside the byte's range is
  // undefined. 30 seconds gives 300 tenths and stores 255; a negative time stores 0.
  return static_cast<uint8_t>(std::clamp(tenths, 0.0, 255.0));
}

std::string DirectControlText(THardwareList* hardware, uint32_t output) {
  if (output == TIOAddress::None) return {};
  const TIOAddress a(output);
  return GetHardwarePopis(hardware, &a, kDirectControlTemplate, "");
}

TAnalogShown ShowAnalogInput(THardwareList* hardware, const TPointRow& focused, TAITypeCombo& typeCombo,
                             TGlobalTextProvider* texts) {
  TAnalogShown shown;
  // Taken before the record lookup, so a row without a record still shows its caption; a row
  // lacking that column gives an empty text.
  shown.Values.Description = focused.SubItems.size() > 1 ? focused.SubItems[1] : std::string();
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  const TDataAI* ai = AnalogRecord(where);
  if (!ai) return shown;
  shown.HasRecord = true;
  // This call may rebuild the combo, so it has to come before Entries is indexed with the
  // selection below.
  shown.Type = ChooseAITypeList(typeCombo, where.Module->TypeCode, ai->InputType, texts);
  TAnalogControls& v = shown.Values;
  // When the stored code has no entry, Type stays empty. EditAnalogInputs stores nothing for an
  // empty type, so the unlisted code survives.
  if (shown.Type.Selected >= 0 && shown.Type.Selected < static_cast<int>(typeCombo.Entries.size()))
    v.Type = typeCombo.Entries[shown.Type.Selected].Code;
  v.Filter = FilterText(ai->Filter);
  v.MinIn = FormatFixed(ai->MinIn, 1);
  v.MaxIn = FormatFixed(ai->MaxIn, 1);
  v.MinOut = FormatFixed(ai->MinOut, 0);
  v.MaxOut = FormatFixed(ai->MaxOut, 0);
  v.CheckMin = ai->CheckMin;
  v.CheckMax = ai->CheckMax;
  v.CheckMaxIn = FormatFixed(ai->CheckMaxIn, 1);
  v.CheckMinIn = FormatFixed(ai->CheckMinIn, 1);
  v.CheckMinOut = FormatFixed(ai->CheckMinOut, 0);
  v.CheckMaxOut = FormatFixed(ai->CheckMaxOut, 0);
  shown.DirectControl = ai->DirectControlPoint.FullAddress;
  shown.DirectControlText = DirectControlText(hardware, shown.DirectControl);
  return shown;
}

int EditAnalogInputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     TAnalogControl sender, const TAnalogControls& c) {
  return ForEachEditedPoint(TPointList::AnalogInputs, hardware, rows, selection, c.Description, [&](TEditedPoint& e) {
    TDataAI* ai = AnalogRecord(e.Where);
    if (!ai) return;
    switch (sender) {
      // Nothing to store in the record: the text already went to ForEachEditedPoint as an
      // argument.
      case TAnalogControl::Description: break;
      case TAnalogControl::Type:
        if (c.Type) ai->InputType = *c.Type;
        break;
      case TAnalogControl::Filter: ai->Filter = FilterByte(c.Filter); break;
      case TAnalogControl::MinIn: ai->MinIn = EditFloat(c.MinIn); break;
      case TAnalogControl::MaxIn: ai->MaxIn = EditFloat(c.MaxIn); break;
      // The four output limits go through Percent and end as whole numbers from 0 to 100; the
      // input limits are stored as parsed, without a range.
      case TAnalogControl::MinOut: ai->MinOut = Percent(c.MinOut); break;
      case TAnalogControl::MaxOut: ai->MaxOut = Percent(c.MaxOut); break;
      case TAnalogControl::CheckMin: ai->CheckMin = c.CheckMin; break;
      case TAnalogControl::CheckMax: ai->CheckMax = c.CheckMax; break;
      case TAnalogControl::CheckMaxIn: ai->CheckMaxIn = EditFloat(c.CheckMaxIn); break;
      case TAnalogControl::CheckMinIn: ai->CheckMinIn = EditFloat(c.CheckMinIn); break;
      case TAnalogControl::CheckMinOut: ai->CheckMinOut = Percent(c.CheckMinOut); break;
      case TAnalogControl::CheckMaxOut: ai->CheckMaxOut = Percent(c.CheckMaxOut); break;
    }
  });
}

int SetDirectControl(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     uint32_t output) {
  // No description is passed, as picking an output brings no caption text to write.
  return ForEachEditedPoint(TPointList::AnalogInputs, hardware, rows, selection, std::nullopt, [&](TEditedPoint& e) {
    if (TDataAI* ai = AnalogRecord(e.Where)) ai->DirectControlPoint = TIOAddress(output);
  });
}

TTestValueShown ShowTestValue(THardwareList* hardware, const TPointRow& row, int index) {
  TTestValueShown shown;
  const TDataAI* ai = AnalogRecord(ResolveRowPoint(hardware, row.Address));
  // The index is checked while still signed, because -1 cast to size_t would become a huge
  // subscript. The null test comes first, since the size is read through the record.
  if (!ai || index < 0 || index >= static_cast<int>(ai->Tests.size())) return shown;
  const TAITestValue& t = ai->Tests[static_cast<std::size_t>(index)];
  shown.HasRecord = true;
  TTestValueControls& v = shown.Values;
  v.Enabled = t.Enabled;
  v.Hysteresis = FormatFixed(t.Hysteresis, 1);
  v.Value1 = FormatFixed(t.Value1, 1);
  v.Value2 = FormatFixed(t.Value2, 1);
  v.Condition1 = t.Condition1;
  v.Condition2 = t.Condition2;
  v.Join = t.Join;
  v.TrueEvent = t.TrueEvent;
  v.FalseEvent = t.FalseEvent;
  return shown;
}

bool TestValueEnabled(THardwareList* hardware, const TPointRow& row, int index) {
  const TDataAI* ai = AnalogRecord(ResolveRowPoint(hardware, row.Address));
  return ai && index >= 0 && index < static_cast<int>(ai->Tests.size()) && ai->Tests[static_cast<std::size_t>(index)].Enabled;
}

bool EditTestValue(THardwareList* hardware, std::vector<TPointRow>& rows, int current, const TPointSelection& selection,
                   int index, TTestValueControl sender, const TTestValueControls& c) {
  // The current row must lie inside the list and also be covered by the selection; being current
  // is not enough.
  if (current < 0 || current >= static_cast<int>(rows.size()) || !selection.Takes(current)) return false;
  if (index < 0 || index >= 8) return false;
  TPointRow& row = rows[static_cast<std::size_t>(current)];
  const TRowPoint where = ResolveRowPoint(hardware, row.Address);
  TDataAI* ai = AnalogRecord(where);
  if (!ai) return false;
  where.Point->Changed = true;
  // Point and row are marked only after every refusal above, so a false result leaves both as they
  // were. The marks are set even when the new value equals the stored one.
  row.Changed = true;
  TAITestValue& t = ai->Tests[static_cast<std::size_t>(index)];
  switch (sender) {
    case TTestValueControl::Enabled: t.Enabled = c.Enabled; break;
    case TTestValueControl::Hysteresis: t.Hysteresis = EditFloat(c.Hysteresis); break;
    case TTestValueControl::Value1: t.Value1 = EditFloat(c.Value1); break;
    case TTestValueControl::Value2: t.Value2 = EditFloat(c.Value2); break;
    // With no entry selected the condition falls back to ifEqual rather than keeping its old code,
    // unlike the input type, which is then left alone.
    case TTestValueControl::Condition1: t.Condition1 = c.Condition1.value_or(ifEqual); break;
    case TTestValueControl::Condition2: t.Condition2 = c.Condition2.value_or(ifEqual); break;
    case TTestValueControl::Join: t.Join = c.Join.value_or(ifNone); break;
    case TTestValueControl::TrueEvent: t.TrueEvent = c.TrueEvent; break;
    case TTestValueControl::FalseEvent: t.FalseEvent = c.FalseEvent; break;
  }
  return true;
}

// Only the upper bound is applied: "100.5" becomes "100.0" while "100" keeps its form. Text that
// is no number counts as 0 and so comes back as typed.
std::string LevelExitText(const std::string& text) { return TextToFloatDef(text, 0.0f) > 100.0f ? "100.0" : text; }
