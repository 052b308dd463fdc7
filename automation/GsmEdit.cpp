/*
 * Shows and changes the four record lists of a TGSMSetup in place and keeps the caller's display
 * rows in step with them. GsmListCount bounds the reads, adds and edits: it takes an absent list
 * as empty, and the helpers that index a list do no check of their own. Values go through
 * GsmShowRow into the editors and come back through GsmEdit, which rebuilds the row from the
 * record it has just written.
 */
#include "automation/GsmEdit.h"

#include <cmath>

namespace {
// Used when adding, so an absent list comes into being with its first record; showing or editing a
// setup leaves it absent.
template <typename List>
List& Present(std::optional<List>& list) {
  if (!list) list.emplace();
  return *list;
}

template <typename List>
std::size_t CountOf(const std::optional<List>& list) {
  return list ? list->size() : 0;
}

// Looks up a description only when there is both hardware to search and an address. GsmEdit relies
// on the null-hardware case to rebuild a row without a lookup.
std::string PointText(const THardwareList* hardware, uint32_t address) {
  const TIOAddress a(address);
  if (a.IsNone() || !hardware) return {};
  return GetHardwarePopis(hardware, &a, "[MO] ~ [IO]", "");
}

// Dereferences the list and the record unchecked, so i must be below GsmListCount for the same
// list.
TGsmRow RowOf(const TGSMSetup& setup, TGsmList list, std::size_t i, const THardwareList* hardware) {
  switch (list) {
    case TGsmList::TelNumbers: return {(*setup.TelNumbers)[i]->Number, (*setup.TelNumbers)[i]->Caption};
    case TGsmList::SMSOut: return {(*setup.SMSOut)[i]->Text, {}};
    case TGsmList::SMSIn: return {(*setup.SMSIn)[i]->Text, {}};
    case TGsmList::ActiveSMS: {
      const TActiveSMS& a = *(*setup.ActiveSMS)[i];
      return {a.Name, PointText(hardware, a.IOAddress.FullAddress)};
    }
  }
  return {};
}
}  // namespace

std::size_t GsmListLimit(TGsmList list) { return list == TGsmList::SMSOut ? 48 : 32; }

std::size_t GsmListCount(const TGSMSetup& setup, TGsmList list) {
  switch (list) {
    case TGsmList::TelNumbers: return CountOf(setup.TelNumbers);
    case TGsmList::SMSOut: return CountOf(setup.SMSOut);
    case TGsmList::SMSIn: return CountOf(setup.SMSIn);
    case TGsmList::ActiveSMS: return CountOf(setup.ActiveSMS);
  }
  return 0;
}

std::vector<TGsmRow> GsmRows(const TGSMSetup& setup, TGsmList list, const THardwareList* hardware) {
  std::vector<TGsmRow> rows;
  const std::size_t n = GsmListCount(setup, list);
  rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) rows.push_back(RowOf(setup, list, i, hardware));
  return rows;
}

TGsmEditors GsmShowRow(const TGSMSetup& setup, TGsmList list, std::size_t row, const THardwareList* hardware) {
  TGsmEditors e;
  if (row >= GsmListCount(setup, list)) return e;
  switch (list) {
    case TGsmList::TelNumbers: {
      const TTelNumber& t = *(*setup.TelNumbers)[row];
      e.TelNumber = t.Number;
      e.TelNumberCaption = t.Caption;
      e.RingEvent = t.RingEvent;
      break;
    }
    case TGsmList::SMSOut: e.SMSText = (*setup.SMSOut)[row]->Text; break;
    case TGsmList::SMSIn: {
      const TSMS& s = *(*setup.SMSIn)[row];
      e.SMSText = s.Text;
      e.TestTelNumber = s.TestTelNumber;
      e.Confirm = s.Confirm;
      e.EnabledUserPIN = s.EnabledUserPIN;
      e.SMSInEvent = s.Event;
      break;
    }
    case TGsmList::ActiveSMS: {
      const TActiveSMS& a = *(*setup.ActiveSMS)[row];
      e.ActiveName = a.Name;
      e.ActiveConfirm = a.Confirm;
      e.ActiveLevel = a.Level;
      e.ActiveAddress = a.IOAddress.FullAddress;
      e.ActivePoint = PointText(hardware, a.IOAddress.FullAddress);
      e.ActiveCondition = a.Condition;
      break;
    }
  }
  return e;
}

std::optional<std::size_t> GsmAdd(TGSMSetup& setup, TGsmList list) {
  const std::size_t count = GsmListCount(setup, list);
  if (count >= GsmListLimit(list)) return std::nullopt;
  // The number is the count before the add, so a fourth record ends in 3. Deleting lowers the
  // count, so suffixes can repeat: with 0, 1 and 2 present, removing the first and adding one
  // gives a second 2. Names are therefore no keys.
  const std::string suffix = std::to_string(count);
  switch (list) {
    case TGsmList::TelNumbers: {
      auto t = std::make_unique<TTelNumber>(true);
      t->Caption += suffix;
      Present(setup.TelNumbers).push_back(std::move(t));
      break;
    }
    case TGsmList::SMSOut:
    case TGsmList::SMSIn: {
      auto s = std::make_unique<TSMS>(true);
      s->Text += suffix;
      Present(list == TGsmList::SMSOut ? setup.SMSOut : setup.SMSIn).push_back(std::move(s));
      break;
    }
    case TGsmList::ActiveSMS: {
      auto a = std::make_unique<TActiveSMS>(true);
      a->Name += suffix;
      Present(setup.ActiveSMS).push_back(std::move(a));
      break;
    }
  }
  return count;
}

bool GsmDelete(TGSMSetup& setup, TGsmList list, std::size_t row) {
  // Generic because the lists hold different record types. Erasing the last record leaves the list
  // present but empty, which differs from an absent one when saving: SaveGSM writes present lists
  // and leaves the sections of absent ones as they were.
  auto erase = [row](auto& optionalList) {
    if (!optionalList || row >= optionalList->size()) return false;
    optionalList->erase(optionalList->begin() + static_cast<std::ptrdiff_t>(row));
    return true;
  };
  switch (list) {
    case TGsmList::TelNumbers: return erase(setup.TelNumbers);
    case TGsmList::SMSOut: return erase(setup.SMSOut);
    case TGsmList::SMSIn: return erase(setup.SMSIn);
    case TGsmList::ActiveSMS: return erase(setup.ActiveSMS);
  }
  return false;
}

// The limits are tested before the cast because converting a double outside the target's range is
// undefined. 99.9 gives 99, -3 gives 0, 300 gives 255, and NaN or an infinity gives 0.
uint8_t LevelByte(double value) {
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(value);
  if (t <= 0) return 0;
  if (t >= 255) return 255;
  return static_cast<uint8_t>(t);
}

int GsmEdit(TGSMSetup& setup, TGsmList list, std::vector<TGsmRow>& rows, const TPointSelection& selection,
            TGsmField field, const TGsmEditors& editors) {
  const std::size_t n = GsmListCount(setup, list);
  // Without a valid focused row nothing is written, even if other rows are selected.
  if (selection.Focused < 0 || static_cast<std::size_t>(selection.Focused) >= n) return 0;
  int written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!selection.Takes(static_cast<int>(i))) continue;
    const bool focused = static_cast<int>(i) == selection.Focused;
    switch (list) {
      case TGsmList::TelNumbers: {
        TTelNumber& t = *(*setup.TelNumbers)[i];
        // The two fields always write together, so the record matches both of them.
        if (focused && (field == TGsmField::TelNumber || field == TGsmField::TelNumberCaption)) {
          t.Number = editors.TelNumber;
          t.Caption = editors.TelNumberCaption;
        }
        // Unlike the two texts above, the event goes to each row taken, so one choice sets it for
        // a whole selection.
        if (field == TGsmField::RingEvent) t.RingEvent = editors.RingEvent;
        break;
      }
      case TGsmList::SMSOut:
        if (focused && field == TGsmField::SMSOutText) (*setup.SMSOut)[i]->Text = editors.SMSText;
        break;
      case TGsmList::SMSIn: {
        TSMS& s = *(*setup.SMSIn)[i];
        if (focused && field == TGsmField::SMSInText) s.Text = editors.SMSText;
        if (field == TGsmField::TestTelNumber) s.TestTelNumber = editors.TestTelNumber;
        if (field == TGsmField::Confirm) s.Confirm = editors.Confirm;
        if (field == TGsmField::EnabledUserPIN) s.EnabledUserPIN = editors.EnabledUserPIN;
        if (field == TGsmField::SMSInEvent) s.Event = editors.SMSInEvent;
        break;
      }
      case TGsmList::ActiveSMS: {
        TActiveSMS& a = *(*setup.ActiveSMS)[i];
        if (focused && field == TGsmField::ActiveName) a.Name = editors.ActiveName;
        if (field == TGsmField::ActiveConfirm) a.Confirm = editors.ActiveConfirm;
        if (field == TGsmField::ActiveLevel) a.Level = LevelByte(editors.ActiveLevel);
        if (field == TGsmField::ActiveCondition) a.Condition = editors.ActiveCondition.value_or(ifGreaterThanOrEqual);
        break;
      }
    }
    // rows may be shorter than the list; the record is then still written and counted, and only
    // its display row is skipped.
    if (i < rows.size()) {
      // The point's description stays as shown: only the point choice changes it.
      const TGsmRow now = RowOf(setup, list, i, nullptr);
      rows[i].Caption = now.Caption;
      // The null hardware above makes RowOf return an empty point for an active SMS, so copying
      // SubItem there would blank the description on screen.
      if (list == TGsmList::TelNumbers) rows[i].SubItem = now.SubItem;
    }
    ++written;
  }
  return written;
}
