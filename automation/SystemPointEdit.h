#pragma once
// The system page of the IO editor without its window: taking counters and timers of the system
// module into use and freeing them, showing and editing them, and the system events.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/PointEdit.h"

// Group slots of the system module.
constexpr int kCounterGroup = 1;
constexpr int kTimerGroup = 2;
constexpr int kSystemGroup = 3;

// Takes the first existing point of the group without a record into use: a new record, the caption
// "CNTR"/"TIM" and its number; the row to append comes back (none when the system module is
// missing or every point is taken).
std::optional<TPointRow> AddCounterOrTimer(THardwareList* hardware, int group);
// Frees the point of the row: its record goes. False when nothing resolved.
bool RemoveCounterOrTimer(THardwareList* hardware, const TPointRow& row);

enum class TSystemControl {
  Name,          // edtCounterName / edtTimerName
  ScadaName,     // edtNameForSCADA_CNTR / edtNameForSCADA_TIM
  Scada,         // chkUseForSCADA_LangTrip1 / chkUseForSCADA_LangTrip2
  CallEvent,     // chkCounterOnAnyValueCallEvent / chkTimerOnAnyValueCallEvent
  NoAutoAction,  // rbNoAutoAction_Counter / rbNoAutoAction_Timer
  AutoStop,      // rbAutoStop_Timer
  AutoReset,     // rbAutoReset_Counter / rbAutoReset_Timer
  TestValue,     // edtCounterTestValue_NoLang / medtTIME
  Condition,     // cbbCounterTest_NoLang / cbbTimeTest_NoLang
  Event,         // cbbCounterEvents / cbbTimerEvents
};

struct TCounterControls {
  std::string Name;
  std::string ScadaName;
  bool Scada = false;
  bool CallEvent = false;
  int32_t AutoAction = 0;       // of the radio buttons checked: 0, 1 stop, 2 reset
  int64_t TestValue = 0;        // a counter's spin value
  std::string TestTime;         // a timer's "hh:mm:ss.mmm"
  std::optional<int32_t> Condition;
  std::string Event;
};

struct TCounterShown {
  bool HasRecord = false;
  bool Timer = false;
  TCounterControls Values;  // Condition as stored; TestTime by MsToTimeText
};
TCounterShown ShowCounter(THardwareList* hardware, const TPointRow& focused);

// Counters store the automatic action of the reset box on every write; timers the sender's only.
int EditCounters(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                 TSystemControl sender, const TCounterControls& controls);

// The system record, or null without a system module.
TDataSYS* SystemRecord(THardwareList* hardware);

enum class TSystemEvent { Start, MainsLoss, MainsReturn, BatteryLow, BatteryReturn };
// The event combo that sent writes its GUID ("" no event); false without a system module.
bool SetSystemEvent(THardwareList* hardware, TSystemEvent which, const std::string& guid);
// The guarded power level from edtPSM2_U: 10.0 to 30.0.
bool SetBatteryLevel(THardwareList* hardware, float level);
