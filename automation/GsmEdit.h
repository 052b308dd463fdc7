#pragma once
// The IO editor's GSM pages without their window: the rows of the four lists, what the editors
// show for a row, adding within the lists' limits, deleting, and writing one editor into the rows
// an edit applies to. The records are the settings' own, edited in place.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/PointEdit.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"

enum class TGsmList { TelNumbers, SMSOut, SMSIn, ActiveSMS };

// 32 numbers, 48 outgoing, 32 incoming, 32 active SMS.
std::size_t GsmListLimit(TGsmList list);
// The records of the list; an absent list counts as empty.
std::size_t GsmListCount(const TGSMSetup& setup, TGsmList list);

struct TGsmRow {
  std::string Caption;
  std::string SubItem;  // the number's description, the active SMS's point; else empty
};
// One row per record in list order; an active SMS's point as "[MO] ~ [IO]", empty when it does
// not resolve.
std::vector<TGsmRow> GsmRows(const TGSMSetup& setup, TGsmList list, const THardwareList* hardware);

// What the editors of a list show or hold.
struct TGsmEditors {
  std::string TelNumber;
  std::string TelNumberCaption;
  std::string RingEvent;
  std::string SMSText;
  std::string SMSInEvent;
  bool TestTelNumber = true;
  bool Confirm = false;
  bool EnabledUserPIN = false;
  std::string ActiveName;
  std::string ActivePoint;
  uint32_t ActiveAddress = TIOAddress::None;
  double ActiveLevel = 0;
  bool ActiveConfirm = false;
  // None when the combo has no selection: the edit then stores "greater than or equal".
  std::optional<int32_t> ActiveCondition;
};
TGsmEditors GsmShowRow(const TGSMSetup& setup, TGsmList list, std::size_t row, const THardwareList* hardware);

// Appends a record named after the list's count (a new GUID); the new row's index, or none at the
// limit, where nothing changes.
std::optional<std::size_t> GsmAdd(TGSMSetup& setup, TGsmList list);
// Removes and frees the record of the row; false when there is none.
bool GsmDelete(TGSMSetup& setup, TGsmList list, std::size_t row);

// The editor that changed.
enum class TGsmField {
  TelNumber,
  TelNumberCaption,
  RingEvent,
  SMSOutText,
  SMSInText,
  SMSInEvent,
  TestTelNumber,
  Confirm,
  EnabledUserPIN,
  ActiveName,
  ActiveLevel,
  ActiveCondition,
  ActiveConfirm
};
// Writes the field into the rows of the selection (texts into the focused one only) and rewrites
// their rows; the number of records written, 0 without a focused row.
int GsmEdit(TGSMSetup& setup, TGsmList list, std::vector<TGsmRow>& rows, const TPointSelection& selection,
            TGsmField field, const TGsmEditors& editors);

// A level typed into a 0-255 field: truncated towards zero, kept in one byte.
uint8_t LevelByte(double value);
