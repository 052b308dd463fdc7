#pragma once
// The state of one generator run that every phase shares: its inputs, the program being built, the
// tables, and how the run is going (Fail, ConfigLogLine). The phases include this header; the
// sequence of phases (GeneratorRun.h) includes the phases.
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/Alarm.h"
#include "automation/Fcetamik.h"
#include "automation/GenerationInputs.h"
#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "automation/Vytapeni.h"
#include "generator/program/EventMarking.h"
#include "generator/busconfig/Fcehardware.h"
#include "generator/program/GeneratorLink.h"
#include "plans/PlanUsage.h"
#include "generator/program/Plc_program.h"
#include "link/OrvanMap.h"
#include "model/AlarmRecords.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"

class TMemIniFile;
class TMessageTarget;
class GeneratorRun;

// A one-button dimmer wiring held back until the per-module loop has built the counters and
// timers its conditions read: the event's actions from From on, fed from Source.
struct TDeferredOneButton {
  const TMasterEventList* Event = nullptr;
  std::size_t From = 0;
  uint32_t Source = 0;
};

// How a building phase ends: on, or the run ends at once (a block the allocator refused).
enum class TPhaseResult { Continue, EndRun };
using TBuildingPhase = std::function<TPhaseResult(GeneratorRun&)>;

enum class TRunSwitch { NoSysButton, HD, Pavrel, Debug, UseHardMap };

struct TGeneratorOptions {
  std::string ProgramPath;             // the running program, for its version in the run header
  std::vector<std::string> Arguments;  // the command line without the program path
  bool UseHardMap = false;             // "/USEHARDMAP"
  bool DebugMode = false;              // statistics and debug files also in a counting run
  std::vector<std::string>* Messages = nullptr;  // why a run failed, for the caller to show
  // Run after the generator's own building phases, inside the same guard (tools and tests).
  std::vector<TBuildingPhase> ExtraBuildingPhases;
  // On line: called once the program is in the controller, before the project's files are written
  // back. The run does no link work after it, so the caller may use the link from another thread.
  std::function<void()> AfterUpload;
};

constexpr uint32_t kCodeStart = 0x1C400;
constexpr uint32_t kCodeAreaUnits = 0x3000;
constexpr std::size_t kHeatingTableSize = 64 * 22;
constexpr std::size_t kKeypadTableSize = 32 * 22;
constexpr std::size_t kIRCodeTableSize = 128 * 3;
constexpr std::size_t kUsersTableSize = 64 * 36;

class GeneratorRun {
 public:
  GeneratorRun(TMemIniFile* project, TGeneratorLink* commThread, TMessageTarget* progressWnd, THardwareList* hardware,
               const TGeneratorOptions& options);
  ~GeneratorRun();
  GeneratorRun(const GeneratorRun&) = delete;
  GeneratorRun& operator=(const GeneratorRun&) = delete;

  // The whole run; the inputs not passed (null) are loaded and owned by the run.
  bool Run(TEventList* events, TTimeProgList* timePrograms, TTimeActionList* timeActions, TAlarmZoneList* alarmZones,
           TAlarm_Setup* alarmSetup, TGSMSetup* gsm);

  bool Online() const { return CommThread != nullptr; }
  // A message for the user: kept for the caller and written to the log.
  void Report(const std::string& text);
  // A message for the user, and the run's result is false.
  void Fail(const std::string& text);
  // One line of config.log (on-line runs), with CR LF.
  void ConfigLogLine(const std::string& line);
  // A text of the run's own (UTF-8) as one line of config.log, in the ANSI code page its readers
  // expect; a run without the log does not convert it.
  void ConfigLogText(const std::string& utf8);
  bool PlanUses(int32_t fullAddress) const { return PlanUsedAddresses.Contains(fullAddress); }
  // Marks an event found by its GUID as used (with its position from the event-area base).
  bool MarkEventByGUID(const std::string& guid);
  // A program switch ("/NOSYSBUTTON", "/H&D", "/PAVREL", "/DEBUG", "/USEHARDMAP"), one rule for
  // all: set when the run's arguments (or its options) hold it or the command line set it
  // program-wide.
  bool SwitchSet(TRunSwitch which) const;

  // Arguments.
  TMemIniFile* Project;
  TGeneratorLink* CommThread;
  TMessageTarget* ProgressWnd;
  THardwareList* Hardware;
  TGeneratorOptions Options;

  // Inputs: passed by the caller, or loaded into the owned slot beside them.
  TEventList* Events = nullptr;
  TTimeProgList* TimePrograms = nullptr;
  TTimeActionList* TimeActions = nullptr;
  TAlarmZoneList* AlarmZones = nullptr;
  TAlarm_Setup* AlarmSetup = nullptr;
  TGSMSetup* GSMSetup = nullptr;
  TPlanUsedAddresses PlanUsedAddresses;
  TOkruhVytapeniList HeatingCircuits;
  TUserList AlarmUsers;
  TIRCodeList IRCodes;

  std::string RunHeader;
  std::string WorkDir;
  bool LinkAccessTaken = false;
  bool RunResult = true;
  bool EarlyEnd = false;    // a phase ended the run: no statistics, nothing uploaded
  bool ImageBuilt = false;  // the compile and image phases produced files to upload
  TFBProgram Program;       // blocks, tables, data spaces, hard map and the run's counters
  uint32_t CodeAddress = kCodeStart;
  uint16_t DirectControlBytes = 0;
  std::vector<uint8_t> EventUseMarks;
  int EventPositionBase = -1;
  std::unique_ptr<TEventGuidIndex> EventGuids;
  std::ofstream ConfigLog;
  std::array<uint8_t, kHeatingTableSize> HeatingTable{};
  int HeatingTableCount = 0;
  std::array<uint8_t, kKeypadTableSize> KeypadTable{};
  int KeypadTableCount = 0;
  std::array<uint8_t, kIRCodeTableSize> IRCodeTable{};
  std::array<uint8_t, kUsersTableSize> UsersTable{};
  std::vector<TDeferredOneButton> DeferredOneButtons;
  std::unique_ptr<TUsedIO> EndIL;
  std::unique_ptr<TUsedIO> StrIL;
  TUsedIO* OpeningLabel = nullptr;  // in Program.FBList
  std::array<uint8_t, 114> IDInfo{};
  TOrvanMap Map;
  std::unique_ptr<TBusConfiguration> BusConfiguration;
  TUsedIO* AlarmCodeBlock = nullptr;  // "{CAI for ALARM}" in Program.FBList: the alarm groups' and zones' code
  // The register address of each scratch offset of the direct control code (BookRunScratchBytes).
  std::vector<uint32_t> ScratchBytes;

  uint16_t& ui_PTR_NoREM() { return Program.ui_PTR_NoREM; }
  uint16_t& ui_PTR_REM() { return Program.ui_PTR_REM; }
  uint16_t& NumFB() { return Program.NumFB; }

 private:
  bool LoadInputs(TEventList* events, TTimeProgList* timePrograms, TTimeActionList* timeActions,
                  TAlarmZoneList* alarmZones, TAlarm_Setup* alarmSetup, TGSMSetup* gsm);
  bool PrepareWorkDir();
  void ResetCounters();
  bool ReadControllerMap();
  bool SetUpDataSpaces();
  void MarkAlarmUserEvents();
  bool BuildingStretch();
  TPhaseResult ActionWalkPhase();
  TPhaseResult DirectControlPhase();
  void WriteModuleDeclarations();
  bool EndsRun(TPhaseResult result);  // true when the phase ended the run
  void EndOfRun();
  bool SaveProjectParts();

  std::unique_ptr<TEventList> FOwnEvents;
  std::unique_ptr<TTimeProgList> FOwnTimePrograms;
  std::unique_ptr<TTimeActionList> FOwnTimeActions;
  std::unique_ptr<TAlarmZoneList> FOwnAlarmZones;
  std::unique_ptr<TAlarm_Setup> FOwnAlarmSetup;
  std::unique_ptr<TGSMSetup> FOwnGSM;
  bool FEndDone = false;
  // On line, the block lists' texts (orvan.fb, orvan.scada) made while the program travels to the
  // controller; the program they read is kept until they are in.
  std::future<std::pair<std::string, std::string>> FBlockLists;
};
