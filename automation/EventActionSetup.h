#pragma once
// The event action editor without its window: the command lists of a target point's kind and of
// the system commands with their targets, which parameter panels a command shows, the condition,
// and the choice the editor closes with. The window (TfrmEventActionSetup) shows this state and
// hands the user's edits and the IO picker's result back in.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/Fcetamik.h"
#include "automation/GenerationInputs.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"

class TGlobalTextProvider;

// The parameter panels; all but the delay share one place, so at most one of them shows.
enum class TEventPanel { Dmr, Time, CntrTim, SmsOut, IRCode, Voice, Delay, Count };
using TEventPanels = std::bitset<static_cast<std::size_t>(TEventPanel::Count)>;

// One entry of the editor's lists: its text and what it stands for (a command code, a point
// index, a group id, a voice code, an operator; Item for an event, SMS, number, program or code).
struct TEventActionEntry {
  std::string Text;
  int32_t Object = 0;
  const void* Item = nullptr;
  bool Header = false;
};

// What the editor closed with: everything a caller stores into the action.
struct TEventActionChoice {
  bool HardwareMode = true;
  TIOAddress Target;        // hardware mode's target point
  int32_t Command = 0;      // hardware: the command; user: the system command (0: a header or none)
  bool TargetChosen = false;  // user mode: an entry of the target list is selected
  int32_t TargetObject = 0;   // user mode: point index (bits, alarm groups, timers, counters) or group id
  std::string TargetGUID;     // user mode: the event or week program
  std::string TelNumberGUID;  // the number of an SMS or a call
  std::string SMSGUID;
  int32_t VoiceCode = -1;     // -1: none selected
  std::string IRCodeID;       // empty: none selected
  int32_t ResultValue = 0;
  int32_t ResultDelay = 0;
  float ResultLevel = 0;
  bool UseCondition = false;
  TIOAddress Condition;
  int32_t ConditionFunction = 0;  // 0 when no operator is selected
  std::string ConditionValueText;
};

// A typed pulse, delay or timer time as it is stored: each field within its limits (99 hours).
std::string EventTimeStored(std::string_view typed);

// The voice codes in list order.
std::vector<int> EventVoiceCodes();
std::string EventVoiceKey(int code);  // "voiceCode_1A"

class TEventActionSetup {
 public:
  // Given by the caller before Setup; not owned.
  const THardwareList* HardwareList = nullptr;
  TEventList* Events = nullptr;  // null: hardware mode only
  const TGroupList* LightingGroups = nullptr;
  const TGroupList* BinaryGroups = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TGSMSetup* GsmSetup = nullptr;
  const TIRCodeList* IRCodeList = nullptr;
  TGlobalTextProvider* Texts = nullptr;
  // The direct-command prompt: target and commands fixed, no condition.
  bool TargetLocked = false;

  // The lists, each with its selected entry (-1: none).
  std::vector<TEventActionEntry> SystemList;  // cbbSystem
  int SystemIndex = -1;
  std::vector<TEventActionEntry> ActionList;  // cbbVyberIO_Akce
  int ActionIndex = -1;
  std::vector<TEventActionEntry> TelNumbers;  // cbbTelNumber
  int TelNumberIndex = -1;
  std::vector<TEventActionEntry> IRCodes;     // cbbTamik
  int IRCodeIndex = -1;
  std::vector<TEventActionEntry> Voices;      // cbbVoice
  int VoiceIndex = -1;
  std::vector<TEventActionEntry> Operators;   // cbbConditionFunction
  int OperatorIndex = -1;

  bool HardwareMode = true;
  bool ModeEnabled = false;
  TIOAddress Target;
  std::string TargetText;  // edtJednotkaVytapeni
  std::string TargetInfo;  // lblHWInfo_NoLang
  bool UseCondition = false;
  TIOAddress Condition;
  std::string ConditionText;  // edtHWCondition
  std::string ConditionInfo;  // lblInfo_NoLang
  std::string ConditionValueText = "0";

  // The parameter edits as the user left them.
  std::string PulseText;       // medtTIME
  std::string DelayText;       // medtDelayTime
  std::string TimerValueText;  // medtTIMValue_NoLang
  int32_t CounterValue = 0;    // edtCNTRValue_NoLang
  std::string LevelText = "50";  // edtUOut

  TEventPanels Panels;
  bool LevelEnabled = false;       // edtUOut and lblUOut
  bool TimerValueShown = false;    // the timer edit rather than the counter edit
  bool ValueEnabled = false;       // the timer or counter edit and lblValue

  // Prepares the lists for one action (null: a new one, or the prompt's code and target).
  void Setup(const TEventAction* action, int32_t code, TIOAddress target);
  // The target and its kind's commands; the entry of code selected, else the first (code 0: the
  // one selected before, 3840 when none was).
  void LoadCommandsForIO(TIOAddress target, int32_t code);
  void SetHardwareMode(bool hardware);
  void SelectSystem(int index);   // and cbbSystemChange
  void SelectAction(int index);   // and cbbVyberIO_AkceChange
  void SystemChange();
  void ActionChange();
  // The IO picker closed with OK or clear (picked none) for the target or the condition.
  void TargetPicked(TIOAddress picked);
  void ConditionPicked(TIOAddress picked);
  void SetUseCondition(bool use) { UseCondition = use; }

  // OK is refused while no command or target is selected, and while the stored reference of the
  // action names nothing in its list.
  bool CanClose() const;
  TEventActionChoice Choice() const;

  int32_t SelectedSystemCommand() const;
  int32_t SelectedAction() const;

 private:
  void FillSystemList();
  void FillSystemTargets(int32_t command);
  void ShowConditionInfo(TIOAddress reference);
  std::string Text(const std::string& key, const std::string& def) const;
  std::string Describe(TIOAddress reference, const char* templ) const;
  void SelectObject(int32_t object);
  void SelectItem(const void* item);
};
