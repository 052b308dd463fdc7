/*
 * Loads the IO editor's data from the project file and its side files and writes the edited part
 * back. Each loader reports how its file was read, and Note gathers these reports in DamagedFiles,
 * at most one entry per file. SaveProject consults that list through MayWrite before each file, so
 * a file that was read incompletely is not overwritten without consent. Setup has to come first,
 * because the fill methods and the save use the project and hardware pointers it stores. Close
 * hands the unit checks to the next Setup through SelectedUnits.
 */
#include "automation/IOSetupState.h"

#include <filesystem>
#include <unordered_set>

#include "automation/Gsm.h"
#include "automation/PointRows.h"
#include "model/HardwareFile.h"
#include "model/HardwareFileFormat.h"
#include "common/Globals.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
// Unreadable outweighs what was collected before and is not taken back by a later good part;
// skipped keys add up. A Missing part leaves the target's state alone.
void Merge(TSideFileLoad& into, const TSideFileLoad& from) {
  if (from.State == TSideFileState::Unreadable) {
    into.State = TSideFileState::Unreadable;
    into.Reason = from.Reason;
  }
  if (!from.SkippedKeys.empty()) into.Skip(from.SkippedKeys);
}

// A missing file counts as read well: there is no content in it that a save could destroy.
bool ReadAsWritten(const TSideFileLoad& load) {
  return load.State == TSideFileState::Loaded || load.State == TSideFileState::Missing;
}

// Index keys of the hardware section whose section does not describe a module (a damaged header, a
// master or line out of range): they never reach the list, and the hardware save keeps them.
std::vector<std::string> ModulesNotLoaded(const TMemIniFile& ini) {
  std::vector<std::string> missing;
  // Keys containing '_' are passed over without a check, so they are not reported.
  for (const std::string& key : ini.ReadSection(hwfile::kIndexSection))
    if (key.find('_') == std::string::npos && !hwfile::HeaderDescribesModule(ini, key))
      missing.push_back(SideFileEntry(hwfile::kIndexSection, key));
  return missing;
}
}  // namespace

std::string TIOSetupState::ProjectFileName() const { return ProjectIni ? ProjectIni->FileName() : std::string(); }

// Several loads may report the same file, and GuardsSave stays true once one of them asks for it.
// The project file is an example: Setup notes its groups and heating with true and its modules
// with false, so damaged modules alone raise no question, while a damaged group does, in whichever
// order they are noted.
void TIOSetupState::Note(const std::string& file, TSideFileLoad load, bool guardsSave) {
  if (ReadAsWritten(load)) return;
  for (TIOSetupFileLoad& f : DamagedFiles)
    if (f.File == file) {
      Merge(f.Load, load);
      f.GuardsSave = f.GuardsSave || guardsSave;
      return;
    }
  DamagedFiles.push_back({file, std::move(load), guardsSave});
}

void TIOSetupState::Setup(TMemIniFile* projectIni, THardwareList* hardware) {
  ProjectIni = projectIni;
  Hardware = hardware;
  Updating = true;
  Loading = true;
  // Emptied before the first loader runs, since the steps below, the fill methods included, add to
  // it.
  DamagedFiles.clear();
  const std::string file = ProjectFileName();

  LightingGroups = LoadLightingGroups(projectIni);
  BinaryGroups = LoadBinaryGroups(projectIni);
  // Collects the damage of the group lists here and of the heating circuits further down, then is
  // noted once for the project file.
  TSideFileLoad project;
  project.Skip(DamagedGroupEntries(projectIni, "LightingGroup"));
  project.Skip(DamagedGroupEntries(projectIni, "BinarGroup"));

  FillAlarmPages();

  GSMSetup = std::make_unique<TGSMSetup>();
  TSideFileLoad gsm;
  if (projectIni) LoadGSM(projectIni, GSMSetup.get(), &gsm);
  Note(GSM_FileName(file), gsm, true);

  FillWeekProgramCombo("");
  FillIRCodeList();

  bool eventsFailed = false;
  TSideFileLoad events;
  // The editor names events and never runs them: their actions stay in the file unread.
  Events = file.empty() ? TEventList{} : MasterEvent_LoadAllFromFile(file, false, &eventsFailed, &events);
  // A failure known only from the flag would still read as Loaded, and Note would drop it without
  // an entry.
  if (eventsFailed && events.State == TSideFileState::Loaded) events.State = TSideFileState::Unreadable;
  Note(MasterEvent_FileName(file), events, false);
  // Needs both the events and the GSM settings, so it follows their loading.
  ResolveGsmReferences(&Events, GSMSetup.get());

  TOkruhVytapeniList circuits;
  TSideFileLoad heating;
  if (projectIni) OkruhVytapeni_LoadAllCaption(projectIni, &circuits, &heating);
  Merge(project, heating);
  // Only entries with an object are kept. SaveProject numbers the circuits by their position in
  // this list, so the saved indices run from 0 without gaps.
  Heating.clear();
  for (auto& c : circuits)
    if (c.Object) Heating.push_back(std::move(c));
  Note(file, project, true);
  if (projectIni && hardware) {
    TSideFileLoad modules;
    modules.Skip(ModulesNotLoaded(*projectIni));
    Note(file, modules, false);
  }

  TamikModules.clear();
  KeypadModules.clear();
  RoomControlModules.clear();
  // Cleared outside the hardware check, so that no tree of an earlier project remains when there
  // is no module list.
  Units.Roots.clear();
  if (hardware) {
    Units.Build(*hardware);
    for (const auto& m : *hardware) {
      if (!m) continue;
      if (IsTamikModule(m->TypeCode)) TamikModules.push_back(m->ModuleID);
      if (IsKeypadModule(m->TypeCode)) KeypadModules.push_back(m->ModuleID);
      if (IsRoomControlModule(m->TypeCode)) RoomControlModules.push_back(m->ModuleID);
    }
  }
  // The checks go onto the newly built tree, so this must follow Build; SelectedUnits holds what
  // the last Close stored.
  Units.RestoreChecks(SelectedUnits);
  Units.Sort();

  Updating = false;
  Modified = false;
  Loading = false;
}

// Zones are listed only when their address leads to a used point of the module list, so Hardware
// must be set before the call. SaveProject writes the zones from AlarmZones, not from the file
// again.
void TIOSetupState::FillAlarmPages() {
  const std::string file = ProjectFileName();
  TSideFileLoad alarm;
  TAlarmZoneList zones;
  if (!file.empty()) {
    TSideFileLoad load;
    Load_AlarmZona(file, &zones, &load);
    Merge(alarm, load);
  }
  AlarmZones.clear();
  for (auto& z : zones) {
    if (!z) continue;
    const TIOAddress address = TIOAddress::FromFileValue(z->ZoneIO);
    if (!Hardware || address.IsNone() || !HW_FindUsedPoint(Hardware, &address)) continue;
    AlarmZones.push_back({GetHardwarePopis(Hardware, &address, "[MO] ~ [IO]", ""), std::move(z)});
  }
  AlarmGroups.clear();
  if (THardware_Module* system = Hardware ? HW_FindModuleByType(Hardware, mtSystemModule) : nullptr) {
    if (const TZarizeni* g = system->Groups[4].get()) {
      // An absent point is skipped, but the first present point without data ends the list. With
      // data at 0 and 2, point 1 absent and 3 without data, the rows are 0 and 2, and each address
      // carries the point number rather than the row number.
      for (int io = 0; io < kGroupPoints; ++io) {
        const TIOZarizeni& p = g->Points[io];
        if (p.Absent) continue;
        if (!p.Data.HasData()) break;
        AlarmGroups.push_back({p.Caption, TIOAddress::Make(system->ModuleID, 4, uint8_t(io)).FullAddress});
      }
    }
  }
  Users.clear();
  if (!file.empty()) {
    // Zones, setup and users share one alarm file, so their three results are merged into a single
    // note.
    TSideFileLoad setup, users;
    Load_AlarmSetup(file, &AlarmSetup, &setup);
    Load_Users(file, &Users, &users);
    Merge(alarm, setup);
    Merge(alarm, users);
    Note(Alarm_FileName(file), alarm, true);
  }
  // A kept row survives a refill only while it is in range. An empty list also gives 0, so 0 does
  // not prove that a row exists.
  if (AlarmZoneRow < 0 || AlarmZoneRow >= static_cast<int>(AlarmZones.size())) AlarmZoneRow = 0;
  if (AlarmGroupRow < 0 || AlarmGroupRow >= static_cast<int>(AlarmGroups.size())) AlarmGroupRow = 0;
}

void TIOSetupState::FillWeekProgramCombo(const std::string& guid) {
  WeekPrograms.clear();
  WeekProgramIndex = -1;
  const std::string file = ProjectFileName();
  if (file.empty()) return;
  TTimeProgList all;
  TSideFileLoad load;
  TimeProg_LoadAllCaption(file, &all, "", false, nullptr, &load);
  Note(TimeProg_SideFileName(file), load, false);
  for (auto& item : all) {
    if (!item.Object || item.Object->Kind != tpTeplota) continue;
    // The index counts only the temperature programs already taken, not all programs in the file.
    // If the file holds another kind, then A, then B, the GUID of B gives 1. The first match wins.
    if (WeekProgramIndex < 0 && !guid.empty() && SameText(item.Object->GUID, guid))
      WeekProgramIndex = static_cast<int>(WeekPrograms.size());
    WeekPrograms.push_back(std::move(item));
  }
  // An empty or unknown GUID falls back to the first program; -1 remains only when there is none.
  if (WeekProgramIndex < 0 && !WeekPrograms.empty()) WeekProgramIndex = 0;
}

void TIOSetupState::FillIRCodeList() {
  const std::string file = ProjectFileName();
  if (file.empty()) return;
  TSideFileLoad load;
  IRCodes = LoadIRCodes(file, &load);
  Note(IRCodes_FileName(file), load, true);
}

// Returns true at once for a file without a guarded entry. A missing callback counts as a refusal,
// and a refused file keeps its entry, so the next save asks again.
bool TIOSetupState::MayWrite(const std::string& file, const TOverwriteQuestion& ask, TIOSetupSaveResult& result) {
  for (auto f = DamagedFiles.begin(); f != DamagedFiles.end(); ++f) {
    if (f->File != file || !f->GuardsSave) continue;
    if (!ask || !ask(file)) {
      result.KeptFiles.push_back(file);
      return false;
    }
    // The savers never write over a file they cannot read; the user agreed, so it is set aside
    // under another name (nothing is lost) and a new one is written.
    if (f->Load.State == TSideFileState::Unreadable) {
      std::error_code ec;
      std::filesystem::rename(file, file + ".unreadable", ec);
    }
    // Consent removes the entry, so later saves do not ask again. The erase invalidates the
    // iterator, which is why the method returns right after it.
    DamagedFiles.erase(f);
    return true;
  }
  return true;
}

// In trade-fair mode or without a project nothing is written, yet Saved stays true and Modified is
// left as it was. Otherwise a failed or kept file does not stop the files after it.
TIOSetupSaveResult TIOSetupState::SaveProject(const TOverwriteQuestion& askOverwrite) {
  TIOSetupSaveResult result;
  if (TradeFairMode || !ProjectIni) return result;
  const std::string file = ProjectFileName();
  auto failed = [&](const std::string& name) {
    result.Saved = false;
    result.FailedFiles.push_back(name);
  };

  if (MayWrite(file, askOverwrite, result)) {
    SaveLightingGroups(ProjectIni, LightingGroups);
    SaveBinaryGroups(ProjectIni, BinaryGroups);
    // The old section goes first, so circuits removed in the editor do not survive beside the ones
    // written again.
    ProjectIni->EraseSection("Heating");
    for (std::size_t i = 0; i < Heating.size(); ++i)
      OkruhVytapeni_Save(ProjectIni, Heating[i].Object.get(), false, static_cast<int>(i));
    // The hardware save flushes the whole file once, groups and heating with it.
    const bool written = Hardware && !Hardware->empty() ? HW_SaveAll(ProjectIni, Hardware) : ProjectIni->UpdateFile();
    if (!written) failed(file);
  }

  const std::string alarmFile = Alarm_FileName(file);
  if (MayWrite(alarmFile, askOverwrite, result)) {
    // The saver takes a list that owns its zones, so it gets copies and the rows keep theirs.
    TAlarmZoneList zones;
    for (const TAlarmZoneRow& row : AlarmZones)
      if (row.Zone) zones.push_back(std::make_unique<TAlarm_Zona>(*row.Zone));
    // The first failing part stops the other two, and the alarm file is reported once.
    const bool ok = Save_AlarmZona(file, &zones) && Save_AlarmSetup(file, &AlarmSetup) && Save_Users(file, &Users);
    if (!ok) failed(alarmFile);
  }

  const std::string gsmFile = GSM_FileName(file);
  // Close frees GSMSetup; without it the file is neither asked about nor written.
  if (GSMSetup && MayWrite(gsmFile, askOverwrite, result) && !SaveGSM(ProjectIni, GSMSetup.get())) failed(gsmFile);

  const std::string irFile = IRCodes_FileName(file);
  if (MayWrite(irFile, askOverwrite, result) && !SaveIRCodes(file, &IRCodes)) failed(irFile);

  // A kept file still lacks the window's edits: they stay unsaved.
  if (!result.KeptFiles.empty()) result.Saved = false;
  if (result.Saved) Modified = false;
  return result;
}

bool TIOSetupState::CloseAsks(bool closedWithOk, bool tradeFair) const {
  return !closedWithOk && Modified && !tradeFair;
}

void TIOSetupState::Close() {
  SelectedUnits = Units.StoreChecks();
  Events.clear();
  GSMSetup.reset();
}

// An unreadable file gives its name and the reason, as in "name: reason"; other damage gives the
// skipped keys, as in "name: K1 K2".
std::vector<std::string> TIOSetupState::LoadProblems() const {
  std::vector<std::string> lines;
  for (const TIOSetupFileLoad& f : DamagedFiles) {
    std::string line = f.File;
    if (f.Load.State == TSideFileState::Unreadable) {
      line += ": " + f.Load.Reason;
    } else {
      line += ":";
      for (const std::string& k : f.Load.SkippedKeys) line += " " + k;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}
