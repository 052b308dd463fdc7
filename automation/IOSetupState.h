#pragma once
// What the IO editor holds from one loading to its closing: the project's groups, heating circuits,
// alarm zones, groups, users and timing, GSM settings, IR codes, week programs, events and the unit
// filter, with the flags the pages share. Setup loads it all from the project and its side files;
// SaveProject writes it back, file by file, checking every write. The window shows and edits it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/Alarm.h"
#include "automation/Fcetamik.h"
#include "automation/GenerationInputs.h"
#include "automation/IOSetupPages.h"
#include "automation/SideFileLoad.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "automation/UnitFilterTree.h"
#include "automation/Vytapeni.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"

class TMemIniFile;

// A file the loading did not read as written: its name and how it was read.
struct TIOSetupFileLoad {
  std::string File;
  TSideFileLoad Load;
  // Saving writes over this file only when the user agrees (the events and time programs are
  // never written here).
  bool GuardsSave = true;
};

// An alarm zone row: the description of its point and the zone.
struct TAlarmZoneRow {
  std::string Caption;
  std::unique_ptr<TAlarm_Zona> Zone;
};
// An alarm group point of the system module.
struct TAlarmGroupRow {
  std::string Caption;
  uint32_t Address = TIOAddress::None;
};

// Asked once for every file not read as written before it is written over; false keeps it.
using TOverwriteQuestion = std::function<bool(const std::string& file)>;

struct TIOSetupSaveResult {
  // Every write went through (nothing asked to be kept); the window may close.
  bool Saved = true;
  // The files whose write failed; the edits stay marked as unsaved.
  std::vector<std::string> FailedFiles;
  // The files left as they were because the user did not agree to write over them.
  std::vector<std::string> KeptFiles;
};

class TIOSetupState {
 public:
  // Kept from one opening to the next for the program's run.
  std::vector<uint16_t> SelectedUnits;
  TPageMemory Pages;

  bool Modified = false;
  bool Updating = false;
  bool Loading = false;

  TMemIniFile* ProjectIni = nullptr;    // the main window's
  THardwareList* Hardware = nullptr;    // the main window's, edited in place
  TAlarm_Setup AlarmSetup;
  TEventList Events;
  std::unique_ptr<TGSMSetup> GSMSetup;

  TGroupList LightingGroups;
  TGroupList BinaryGroups;
  TOkruhVytapeniList Heating;
  std::vector<TAlarmZoneRow> AlarmZones;
  std::vector<TAlarmGroupRow> AlarmGroups;
  TUserList Users;
  TIRCodeList IRCodes;
  // The temperature programs offered for a heating circuit, and the one selected (-1 none).
  TTimeProgList WeekPrograms;
  int WeekProgramIndex = -1;
  // Row selections the alarm lists keep across a refill.
  int AlarmZoneRow = 0;
  int AlarmGroupRow = 0;
  // Module IDs of the room modules, keypads and room control modules, in list order.
  std::vector<uint16_t> TamikModules;
  std::vector<uint16_t> KeypadModules;
  std::vector<uint16_t> RoomControlModules;
  TUnitFilterTree Units;

  // The files not read as written by the last Setup.
  std::vector<TIOSetupFileLoad> DamagedFiles;

  // Loads everything from the project (its file name locates the side files) and the module list.
  void Setup(TMemIniFile* projectIni, THardwareList* hardware);
  void FillAlarmPages();
  // The temperature programs; the one of the GUID (any case) selected, else the first.
  void FillWeekProgramCombo(const std::string& guid);
  void FillIRCodeList();

  // Writes groups, hardware and heating into the project file, then the alarm, GSM and IR side
  // files; nothing in trade-fair mode. A file not read as written is asked about first; one that
  // could not be read at all is kept as "<file>.unreadable" when the user agrees. Modified is
  // cleared only when every write went through and no file was kept.
  TIOSetupSaveResult SaveProject(const TOverwriteQuestion& askOverwrite);

  // Whether closing with this result asks to save; tradeFair: the program's trade-fair switch,
  // under which nothing is saved.
  bool CloseAsks(bool closedWithOk, bool tradeFair) const;
  // The window closed: the tree's checks are kept, the events and GSM settings freed.
  void Close();

  // One line per damaged file: the file name and what was skipped; empty when all read well.
  std::vector<std::string> LoadProblems() const;

  std::string ProjectFileName() const;

 private:
  void Note(const std::string& file, TSideFileLoad load, bool guardsSave);
  bool MayWrite(const std::string& file, const TOverwriteQuestion& ask, TIOSetupSaveResult& result);
};
