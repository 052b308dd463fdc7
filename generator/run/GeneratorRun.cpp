/*
 * Runs one generation from the project's inputs to the uploaded program. The entry function admits
 * one run at a time, and Run loads the inputs, prepares the work folder, reads the controller map,
 * lays out the data spaces and lets the building phases fill Program in a fixed order. EarlyEnd
 * and RunResult carry the outcome between the steps: a set EarlyEnd skips the steps after it, and
 * an upload needs both flags in order as well as a built image. EndOfRun uploads, releases the
 * link, saves the project and empties the tables; a scope guard calls it when Run is left early.
 */
#include "generator/run/GeneratorRun.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/Gsm.h"
#include "common/FileOperations.h"
#include "common/FileVersion.h"
#include "common/SpecialFolders.h"
#include "generator/passes/alarm/AlarmGroups.h"
#include "generator/passes/alarm/AlarmZones.h"
#include "generator/run/BlockListFiles.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/WorkFolderFile.h"
#include "generator/run/DebugDeclarations.h"
#include "generator/passes/GsmBlocks.h"
#include "generator/passes/heating/HeatingZones.h"
#include "generator/passes/IRCodeTable.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/busconfig/MakeHardwareTable.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/run/PlanFileUsage.h"
#include "generator/run/ProgramClosing.h"
#include "generator/image/ScratchBytes.h"
#include "generator/passes/TimeActionBlocks.h"
#include "generator/passes/TimeProgramBlocks.h"
#include "generator/passes/alarm/UsersTable.h"
#include "link/Synplccom.h"
#include "model/HardwareFile.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Messages.h"

namespace {

constexpr const char* kFunction = "GenerujSouborProNahraniDoPLC";

// One run at a time: a message pumped while a run waits on the link could start another, and both
// would share the work folder.
std::atomic<bool> gRunInProgress{false};

// Calls its function when the scope is left, by return or by exception. A destructor that lets an
// exception out terminates the program, so the function passed in has to catch its own.
template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : FDo(std::move(f)) {}
  ~TScopeExit() { FDo(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FDo;
};

class TRunLock {
 public:
  // exchange sets the flag and returns its old value in one step, so of two callers only the one
  // that found false holds the lock.
  TRunLock() : FHeld(!gRunInProgress.exchange(true)) {}
  ~TRunLock() {
    // A caller that was turned away must not clear the flag, or it would open the lock while the
    // first run is still working.
    if (FHeld) gRunInProgress.store(false);
  }
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;
  bool Held() const { return FHeld; }

 private:
  bool FHeld;
};

// A file that is there but cannot be read (no permission, a folder or device in its place): loading
// it would give an empty list that a later save writes over the real one.
bool ExistsButUnreadable(const std::string& path) {
  struct stat st {};
  // A file that does not exist is no error, since a project may lack it. Other failures, such as a
  // folder that may not be searched, count as unreadable.
  if (::stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  if (!S_ISREG(st.st_mode)) return true;
  // Opening the file tests the real access rights, which the mode bits alone do not settle.
  // O_NONBLOCK keeps the call from hanging if a pipe has taken the file's place since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

enum class TEntryKind { Missing, Directory, Other };

TEntryKind EntryKind(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link to a folder is Other and not Directory, which is what
  // PrepareWorkDir relies on to refuse it. Every failure of the call is reported as Missing.
  if (::lstat(path.c_str(), &st) != 0) return TEntryKind::Missing;
  return S_ISDIR(st.st_mode) ? TEntryKind::Directory : TEntryKind::Other;
}


}  // namespace

std::string GeneratorWorkDir() {
  // An unknown base folder gives an empty string, not a path that starts at the root.
  const std::string base = GetSpecialDir(CSIDL_COMMON_APPDATA);
  return base.empty() ? std::string() : JoinPath(base, "\\OXR\\DEBUG");
}

std::string MakeRunHeader(const std::string& version, const std::vector<std::string>& arguments) {
  std::string header = "OXR : " + version + "\n";
  // Each argument is followed by a blank, the last one too: version 5.1 with -a and -b gives "OXR
  // : 5.1", a line end, "-a -b " and another line end.
  for (const auto& a : arguments) header += a + " ";
  return header + "\n";
}

// Takes each list from the caller, or loads it from beside the project file when the caller passes
// null. A passed list is only borrowed; a loaded one belongs to the run through its FOwn member
// and is freed by EndOfRun. After a success the working pointers are set whichever way the list
// came.
bool GeneratorRun::LoadInputs(TEventList* events, TTimeProgList* timePrograms, TTimeActionList* timeActions,
                              TAlarmZoneList* alarmZones, TAlarm_Setup* alarmSetup, TGSMSetup* gsm) {
  const std::string projectFile = Project->FileName();
  if (Project->LoadFailed()) {
    Fail("The project file cannot be read: " + projectFile);
    return false;
  }
  std::vector<std::string> sideFiles;
  if (!events) sideFiles.push_back(MasterEvent_FileName(projectFile));
  if (!timePrograms) sideFiles.push_back(TimeProg_SideFileName(projectFile));
  if (!timeActions) sideFiles.push_back(TimeAction_SideFileName(projectFile));
  sideFiles.push_back(Alarm_FileName(projectFile));  // the alarm users are always read
  if (!gsm) sideFiles.push_back(GSM_FileName(projectFile));
  sideFiles.push_back(IRCodes_FileName(projectFile));
  // All files to be read are tested before the first one is loaded, so a refusal here leaves no
  // list half set up.
  for (const auto& file : sideFiles) {
    if (ExistsButUnreadable(file)) {
      Fail("The file cannot be read: " + file);
      return false;
    }
  }

  if (events) {
    Events = events;
  } else {
    bool failed = false;
    // Whether FOwnEvents is set also matters after the upload: SaveProjectParts writes the events
    // back only if the run loaded them itself.
    FOwnEvents = std::make_unique<TEventList>(MasterEvent_LoadAllFromFile(projectFile, true, &failed));
    Events = FOwnEvents.get();
    if (failed) {
      Fail("The file cannot be read: " + MasterEvent_FileName(projectFile));
      return false;
    }
  }
  if (timePrograms) {
    TimePrograms = timePrograms;
  } else {
    FOwnTimePrograms = TimeProg_LoadAllFromFile(*Project, Online());
    // A loader that returns null is replaced by an empty list, so the later phases need no null
    // check.
    if (!FOwnTimePrograms) FOwnTimePrograms = std::make_unique<TTimeProgList>();
    TimePrograms = FOwnTimePrograms.get();
  }
  if (timeActions) {
    TimeActions = timeActions;
  } else {
    FOwnTimeActions = TimeAct_LoadAllFromFile(*Project);
    if (!FOwnTimeActions) FOwnTimeActions = std::make_unique<TTimeActionList>();
    TimeActions = FOwnTimeActions.get();
  }
  if (alarmZones) {
    AlarmZones = alarmZones;
  } else {
    FOwnAlarmZones = std::make_unique<TAlarmZoneList>();
    Load_AlarmZona(projectFile, FOwnAlarmZones.get());
    AlarmZones = FOwnAlarmZones.get();
  }
  if (alarmSetup) {
    AlarmSetup = alarmSetup;
  } else {
    FOwnAlarmSetup = std::make_unique<TAlarm_Setup>();
    Load_AlarmSetup(projectFile, FOwnAlarmSetup.get());
    AlarmSetup = FOwnAlarmSetup.get();
  }
  if (gsm) {
    GSMSetup = gsm;
  } else {
    FOwnGSM = std::make_unique<TGSMSetup>();
    LoadGSM(Project, FOwnGSM.get());
    GSMSetup = FOwnGSM.get();
  }
  // Needs the events and the GSM setup together, so it waits until both pointers are set.
  if (Online()) ResolveGsmReferences(Events, GSMSetup);
  PlanUsedAddresses.Clear();
  HeatingCircuits.clear();
  AlarmUsers.clear();
  OkruhVytapeni_LoadAllCaption(Project, &HeatingCircuits);
  Load_Users(projectFile, &AlarmUsers);
  IRCodes = LoadIRCodes(projectFile);
  return true;
}

// Leaves WorkDir as an empty folder that only its owner can enter. The order matters: the path is
// checked before anything in it is deleted, and checked again once the folder has been created.
bool GeneratorRun::PrepareWorkDir() {
  const std::string base = GetSpecialDir(CSIDL_COMMON_APPDATA);
  if (base.empty()) {
    Fail("The generator's work folder cannot be formed: the common application data folder is unknown.");
    return false;
  }
  const std::string oxr = JoinPath(base, "\\OXR");
  WorkDir = JoinPath(base, "\\OXR\\DEBUG");
  // Emptying through a link, or a file in the folder's place, would delete someone else's files.
  for (const std::string& part : {oxr, WorkDir}) {
    if (EntryKind(part) == TEntryKind::Other) {
      Fail("The generator's work folder is not a plain folder: " + part);
      return false;
    }
  }
  // Setting the old folder aside is tried first; deleting its files in place happens only if that
  // fails. A folder set aside is emptied at the end of the run.
  if (EntryKind(WorkDir) == TEntryKind::Directory && !SetWorkFolderAside(WorkDir) &&
      !mini_DeleteFile(WorkDir + "/*.*", false)) {
    Fail("The generator's work folder cannot be emptied: " + WorkDir);
    return false;
  }
  if (!ForceDirectories(WorkDir) || EntryKind(WorkDir) != TEntryKind::Directory) {
    Fail("The generator's work folder cannot be created: " + WorkDir);
    return false;
  }
  ::chmod(WorkDir.c_str(), 0700);
  DebugOut(std::string("{OXR} ") + kFunction + " " + WorkDir);
  return true;
}

// Puts the run into its starting state. It needs the loaded events, whose number decides how much
// of the non-retentive space is reserved, and must come before SetUpDataSpaces, which uses that
// figure and the two border blocks made here.
void GeneratorRun::ResetCounters() {
  Program.FBList.Clear();
  OpeningLabel = nullptr;
  LinkAccessTaken = false;
  RunResult = true;
  CodeAddress = kCodeStart;
  DirectControlBytes = 0;
  Program.NumFB = 0;
  Program.ui_PTR_REM = 0;
  const std::size_t events = Events->size();
  // The events may belong to the caller and have been through an earlier run, so their marks are
  // cleared here.
  for (auto& event : *Events)
    if (event) event->ClearTrigger = event->Compiled = false;
  // Reserves 4 bytes and then 2 bytes for every 8 events begun: 10 events give 4 + 2 * 2 = 8. The
  // limit of 0xFFFF keeps a huge event list from wrapping to a small number in 16 bits and passing
  // the size check later.
  Program.ui_PTR_NoREM = static_cast<uint16_t>(std::min<std::size_t>(4 + 2 * ((events + 7) / 8), 0xFFFF));
  EventUseMarks = MakeEventUseMarks(events);
  HeatingTable.fill(0xFF);
  KeypadTable.fill(0xFF);
  IRCodeTable.fill(0xFF);
  HeatingTableCount = 0;
  KeypadTableCount = 0;
  EndIL = std::make_unique<TUsedIO>(fbcai, nullptr, "end_IL");
  StrIL = std::make_unique<TUsedIO>(fbcai, nullptr, "str_IL");
  // Both blocks stay without a data image. Their offset is -1 until SetUpDataSpaces takes the real
  // one from the map.
  for (TUsedIO* b : {EndIL.get(), StrIL.get()}) {
    b->DataImage = nullptr;
    b->SpaceBase = 0;
    b->DataOffset = -1;
  }
}

bool GeneratorRun::ReadControllerMap() {
  if (!Online()) {
    Map = DefaultOrvanMap();
    return true;
  }
  // Whether the entry could be read does not matter here; the table phase writes it anew.
  TIDInfo entry;
  CommThread->ReadIDInfo(entry);
  IDInfo = entry.Bytes;
  Map = CommThread->MapCopy();
  // The defaults are applied to the copied map only while the controller is not running.
  if (!CommThread->ControllerRunning()) ApplyOrvanMapDefaults(Map);
  return true;
}

// Checks the map's figures, then sizes the program's tables by them. Everything that could make
// the layout meaningless is refused before memory is allocated.
bool GeneratorRun::SetUpDataSpaces() {
  const uint32_t indxNoREM = Map.Word(TOrvanMap::IndxDataSpaceNoREM);
  const uint32_t lenNoREM = Map.Word(TOrvanMap::LenDataSpaceNoREM);
  const uint32_t indxREM = Map.Word(TOrvanMap::IndxDataSpaceREM);
  const uint32_t lenREM = Map.Word(TOrvanMap::LenDataSpaceREM);
  const uint32_t maxFB = Map.Word(TOrvanMap::MaxFB);
  if (lenNoREM == 0 || lenREM == 0 || maxFB == 0) {
    Fail("The controller map gives no room for the program (a data space of length 0 or no blocks).");
    return false;
  }
  // Each space runs from its start up to, but not including, start plus length. Spaces that merely
  // touch are accepted: with one at 0 to 99 and the other from 100, the test 100 < 100 is false.
  if (indxNoREM < indxREM + lenREM && indxREM < indxNoREM + lenNoREM) {
    Fail("The controller map lays the two data spaces over each other.");
    return false;
  }
  // Kept in a local because the fill pointer is set again after the layout call; the event bytes
  // stay reserved whatever that call does to the pointer.
  const uint16_t reserved = Program.ui_PTR_NoREM;
  if (reserved > lenNoREM) {
    Fail("The project has too many events: their bits need " + std::to_string(reserved) +
         " bytes of a non-retentive data space of " + std::to_string(lenNoREM) + ".");
    return false;
  }
  TFBProgramLayout layout;
  layout.IndxDataSpaceNoREM = static_cast<int32_t>(indxNoREM);
  layout.LenDataSpaceNoREM = static_cast<int32_t>(lenNoREM);
  layout.IndxDataSpaceREM = static_cast<int32_t>(indxREM);
  layout.LenDataSpaceREM = static_cast<int32_t>(lenREM);
  layout.MaxFB = static_cast<int32_t>(maxFB);
  layout.FirstLabel = Map.Word(TOrvanMap::FirstLabel);
  try {
    if (!SetupFBProgram(Program, layout)) {
      Fail("The controller map's data spaces cannot be laid out.");
      return false;
    }
    // Room for the largest permitted number of blocks is taken here, so that a lack of memory
    // shows up inside this try.
    Program.FBList.Reserve(maxFB);
  } catch (const std::bad_alloc&) {
    Fail("There is not enough memory for the program's tables.");
    return false;
  }
  for (int t = 0; t < kFBTypeCount; ++t) Program.DataSize[static_cast<std::size_t>(t)] = Map.TypeSize(t);
  Program.ui_PTR_NoREM = reserved;
  Program.ui_PTR_REM = 0;
  // Marks the reserved event bytes as occupied in the map of used addresses, at their absolute
  // place in the controller.
  std::fill_n(Program.HardMap.begin() + indxNoREM, reserved, 0xFF);
  Program.AreaMap = Online() ? CommThread->MemoryMap() : DefaultPointerAreaMap();
  Program.UseHardMap = SwitchSet(TRunSwitch::UseHardMap);
  Program.BuildRun = Online();
  StrIL->DataOffset = Map.Word(TOrvanMap::StartBlock);
  EndIL->DataOffset = Map.Word(TOrvanMap::EndBlock);
  return true;
}

void GeneratorRun::MarkAlarmUserEvents() {
  EventPositionBase = -1;
  if (Online()) {
    // The event positions begin behind the first 4 bytes of the non-retentive space, the same 4
    // that ResetCounters adds to its reservation.
    EventPositionBase = Program.IndxDataSpaceNoREM + 4;
    for (auto& ev : *Events) {
      if (!ev) continue;
      // Positions from an earlier program are dropped; -1 stands for not placed yet.
      ev->PosByte = -1;
      ev->PosBit = -1;
    }
  }
  // The index is built from the current list before the users' login events are looked up by GUID.
  EventGuids = std::make_unique<TEventGuidIndex>(*Events);
  for (const auto& user : AlarmUsers)
    if (user) MarkEventByGUID(user->LoginEvent);
}

// Translates a phase's result into the run's flags and tells the caller whether to stop. Any
// result other than EndRun lets the building go on. A refusal carries its own text to report,
// while an end without one only makes the result false.
bool GeneratorRun::EndsRun(TPhaseResult result) {
  if (result != TPhaseResult::EndRun) return false;
  EarlyEnd = true;
  if (RunRefused(Program))
    Fail(Program.Refusal);
  else
    RunResult = false;
  return true;
}

// Runs the building phases one after another until one of them ends the run. Their order is part
// of the result, since each one adds to the same program and takes data space behind the blocks
// before it. Run ignores the return value and goes by EarlyEnd and RunResult. An exception inside
// the try is reported but leaves EarlyEnd as it was, so the lists of what was built so far can
// still be written.
bool GeneratorRun::BuildingStretch() {
  if (EndsRun(MakeOpeningLabel(*this))) return false;
  try {
    // The generator's own building phases take their places here as they are written: per-module
    // blocks, users and GSM, heating, time programs and actions, alarm, events, direct control.
    if (EndsRun(BuildModuleBlocks(*this))) return false;
    if (EndsRun(BuildUsers(*this))) return false;
    if (EndsRun(BuildGsmBlocks(*this))) return false;
    if (EndsRun(BuildIRCodeTable(*this))) return false;
    if (EndsRun(BuildHeatingZones(*this))) return false;
    if (EndsRun(BuildTimeProgramBlocks(*this))) return false;
    if (EndsRun(BuildTimeActionBlocks(*this))) return false;
    if (EndsRun(BuildAlarmGroups(*this))) return false;
    if (EndsRun(BuildAlarmZones(*this))) return false;
    // The class's own phases are called through member pointers, so that they obey the same stop
    // rule as the free functions above.
    for (auto phase : {&GeneratorRun::ActionWalkPhase, &GeneratorRun::DirectControlPhase})
      if (EndsRun((this->*phase)())) return false;
    // Phases supplied through the options come after the built-in ones and before the scratch
    // bytes are booked, so their blocks are counted too. Empty entries are skipped.
    for (auto& phase : Options.ExtraBuildingPhases) {
      if (phase && EndsRun(phase(*this))) return false;
    }
    // The code area is counted in units of 16 with one unit added: an address of 100 gives 116 >>
    // 4 = 7, and so does 96.
    if (ProgressWnd) ProgressWnd->Post(WM_GEN_CODE_USAGE, (CodeAddress + 16) >> 4, kCodeAreaUnits);
    // The direct control's scratch bytes are taken once every block has its data space: the lists
    // show them, and the compile needs them.
    if (EndsRun(BookRunScratchBytes(*this))) return false;
    // On line the compile, the image and the table file follow here; only both together give
    // files to upload.
    if (Online()) ImageBuilt = CloseProgram(*this);
  } catch (const std::exception& e) {
    if (LogFile().IsOpen()) LogError(kFunction, "", 5271);
    Fail(std::string("The controller program could not be built: ") + e.what());
  } catch (...) {
    if (LogFile().IsOpen()) LogError(kFunction, "", 5271);
    Fail("The controller program could not be built.");
  }
  return true;
}

// Writes back what the run has changed in the project. It is called only after a successful
// upload, so the stored addresses match the program in the controller.
bool GeneratorRun::SaveProjectParts() {
  const std::string projectFile = Project->FileName();
  bool ok = HW_SaveAll(Project, Hardware);
  // The call stands before "&& ok" so that it is made even after an earlier failure; the other way
  // round, the first failed save would prevent all the rest.
  ok = Save_AlarmSetup(projectFile, AlarmSetup) && ok;
  ok = TimeAction_SaveAllCaption(projectFile, TimeActions, true) && ok;
  ok = TimeProg_SaveAllCaption(projectFile, TimePrograms, true) && ok;
  // A list passed in by the caller is left for the caller to save.
  if (FOwnEvents) ok = MasterEvent_SaveAllToFile(Events, projectFile, true) && ok;
  // With AutoIncrement at 1, an upload raises the release number by one, from 7 to 8 for instance.
  // The project file is updated here only in that case.
  if (Project->ReadInteger("SETUP", "AutoIncrement", 0) == 1) {
    Project->WriteInteger("SETUP", "Release", Project->ReadInteger("SETUP", "Release", 0) + 1);
    ok = Project->UpdateFile() && ok;
  }
  if (!ok) Fail("The program was uploaded, but the project's files could not all be written back.");
  return ok;
}

// The order of the steps is fixed: upload while the link is held, release the link, save the
// project, fetch the lists from their thread, and only then empty the tables they were made from.
void GeneratorRun::EndOfRun() {
  if (FEndDone) return;
  // Set before the work starts, so that if a step throws, the call from the guard does not upload
  // a second time.
  FEndDone = true;
  PlanUsedAddresses.Clear();
  AlarmUsers.clear();
  if (Online()) {
    bool uploaded = false;
    if (RunResult && !EarlyEnd) {
      if (!ImageBuilt) {
        Fail("The controller program was not built, so nothing is uploaded.");
      } else {
        std::string warning;
        // The condition also stores the upload's result, on which the callback and the saving of
        // the project depend.
        if (!(uploaded = CommThread->UploadProgram(WorkDir + "/" + kImageFileName, warning)))
          Fail("The program could not be uploaded into the controller.");
        else if (!warning.empty())
          Report(warning);
      }
    }
    // Done after a failed or skipped upload as well. LinkAccessTaken tells the link whether this
    // run took the access or found it already held.
    CommThread->FinishCommunicate(LinkAccessTaken);
    LinkAccessTaken = false;
    if (uploaded && Options.AfterUpload) {
      // An error in the caller's callback is logged and goes no further, because the program is
      // already in the controller and its addresses still have to be saved.
      try {
        Options.AfterUpload();
      } catch (const std::exception& e) {
        ConfigLogLine(std::string("after the upload: ") + e.what());
      }
    }
    // Only a program that reached the controller may write its addresses into the project.
    if (uploaded) SaveProjectParts();
  }
  // Valid only if Run started the list task. get waits for it and passes on its exception, so past
  // this block the task no longer reads the program and the tables below can be emptied.
  if (FBlockLists.valid()) {
    try {
      auto texts = FBlockLists.get();
      WriteBlockListFiles(*this, TBlockListTexts{std::move(texts.first), std::move(texts.second)});
    } catch (const std::exception& e) {
      ConfigLogLine(std::string("the block lists cannot be written: ") + e.what());
    }
  }
  Program.FBcode = {};
  Program.FBptr = {};
  Program.DataSpaceNoREM = {};
  Program.DataSpaceREM = {};
  FOwnAlarmSetup.reset();
  FOwnAlarmZones.reset();
  FOwnEvents.reset();
  FOwnGSM.reset();
  HeatingCircuits.clear();
  Program.FBList.Clear();
  FOwnTimePrograms.reset();
  FOwnTimeActions.reset();
  IRCodes.clear();
  Program.TailFBcode = {};
  Program.TailFBptr = {};
  Program.HardMap = {};
  OpeningLabel = nullptr;
  EndIL.reset();
  StrIL.reset();
  EventGuids.reset();
  // The fill pointers are plain numbers that survive the emptying of the tables, so the final
  // usage can still be posted.
  if (ProgressWnd) {
    ProgressWnd->Post(WM_GEN_NOREM_USAGE, Program.ui_PTR_NoREM, 0);
    ProgressWnd->Post(WM_GEN_REM_USAGE, Program.ui_PTR_REM, 0);
    ProgressWnd->Post(WM_GEN_CODE_USAGE, CodeAddress >> 4, 0);
  }
  // Closed after the last step here that may log a line and before the folder is synchronised, so
  // that the whole log is included.
  if (ConfigLog.is_open()) ConfigLog.close();
  if (!WorkDir.empty()) EmptySetAsideFolder(WorkDir);
  // The work folder's files are written without a flush each: one for all of them here.
  if (!WorkDir.empty() && (Online() || SwitchSet(TRunSwitch::Debug))) SyncWorkFolder(WorkDir);
}

bool GeneratorRun::Run(TEventList* events, TTimeProgList* timePrograms, TTimeActionList* timeActions,
                       TAlarmZoneList* alarmZones, TAlarm_Setup* alarmSetup, TGSMSetup* gsm) {
  TProfiler profiler(kFunction);
  // Up to the guard below, a failure returns directly: the link is not taken yet and config.log is
  // not open.
  if (!LoadInputs(events, timePrograms, timeActions, alarmZones, alarmSetup, gsm)) return false;
  RunHeader = MakeRunHeader(GetFileVersionText(Options.ProgramPath, true, true), Options.Arguments);
  if (!PrepareWorkDir()) return false;
  ResetCounters();
  // However the run ends from here, the end-of-run steps run once: the link's access released,
  // what the run loaded freed, config.log closed. A run left by an error uploads nothing.
  const int pending = std::uncaught_exceptions();
  TScopeExit endOfRun([this, pending] {
    // The guard compares the number of exceptions in flight with the number at its creation. If
    // Run was called with none, a count of 1 here means that an exception is leaving Run; a plain
    // test for any exception would also react to one that was already under way before the call.
    if (std::uncaught_exceptions() > pending) {
      RunResult = false;
      EarlyEnd = true;
    }
    try {
      EndOfRun();
    } catch (...) {
      RunResult = false;
    }
  });
  if (Online()) {
    // Opened before the link is taken, so that the steps that use the link can already log;
    // truncation drops an earlier run's lines.
    ConfigLog.open(WorkDir + "/config.log", std::ios::out | std::ios::trunc | std::ios::binary);
    if (!ConfigLog.is_open()) {
      Fail("config.log cannot be created in " + WorkDir);
      return false;
    }
  }
  ReadControllerMap();
  if (Online() && !CommThread->StartCommunicate(LinkAccessTaken)) {
    Fail("The link to the controller is busy; the program was not built.");
    return false;
  }
  TImageAcquisition acquisition{CommThread, WorkDir, GeneratorFirmwareDir(), &RunHeader, &Map, &IDInfo,
                                Options.Messages};
  // From here on a failure sets EarlyEnd and does not return. The following steps test the flag,
  // and the ordinary end of the run does the cleaning up.
  if (!AcquireControllerImage(acquisition)) {
    Fail("The controller's program could not be updated, so no program is built.");
    EarlyEnd = true;
  }
  if (Online() && !EarlyEnd) {
    if (TMessageTarget* notify = CommThread->NotifyWnd()) notify->Send(WM_TIMECHANGE, 0, 0);
    BusConfiguration = std::make_unique<TBusConfiguration>();
    std::vector<std::string> messages;
    const bool built = MakeHardwareTable(CommThread, Map, Hardware, BusConfiguration.get(),
                                         WorkDir + "/konfig_debug.zvn", &messages);
    // The messages are reported whether or not the table was built, since they may explain the
    // failure reported next.
    for (const auto& m : messages) Report(m);
    if (!built) {
      Fail("The bus configuration could not be made.");
      EarlyEnd = true;
    }
    // On line only: written in every run it costs the counting run, which the events manager
    // repeats after each edit, a third of its time.
    WriteModuleDeclarations();
  }
  // Comes after the acquisition, which is given the address of Map, so the spaces are laid out
  // from the map as it stands afterwards.
  if (!EarlyEnd && !SetUpDataSpaces()) EarlyEnd = true;
  // Needs IndxDataSpaceNoREM, which the layout has just set.
  if (!EarlyEnd) MarkAlarmUserEvents();
  // An absent setting counts as 1, so the plan is read unless the project switches it off with 0.
  // It has to be read before the building phases start.
  if (!EarlyEnd && Project->ReadInteger("SETUP", "FullUseUsedObject", 1) != 0 &&
      !ReadPlanUsedAddresses(*Project, PlanUsedAddresses, Options.Messages)) {
    RunResult = false;
    EarlyEnd = true;
  }
  if (!EarlyEnd) BuildingStretch();
  if (!EarlyEnd && Online()) {
    PostBlockUsage(*this);
    // The texts take longer than the upload itself; nothing changes the program they read until
    // the end of the run has them.
    FBlockLists = std::async(std::launch::async, [this] {
      TBlockListTexts texts = MakeBlockListTexts(*this);
      return std::pair{std::move(texts.Blocks), std::move(texts.Scada)};
    });
    // Runs alongside that task, which works because both only read the program.
    WriteDebugDeclarations(*this);
  } else if (!EarlyEnd && SwitchSet(TRunSwitch::Debug)) {
    // Without an upload to wait for, the lists are made and written at once on this thread, and
    // FBlockLists stays empty.
    WriteBlockLists(*this);
    WriteDebugDeclarations(*this);
  }
  // Ended here, so that the result includes the upload; the guard then finds nothing left to do.
  EndOfRun();
  return RunResult && !EarlyEnd;
}

// Entry point for a run. A missing hardware list or project, or a run already in progress, gives
// false before anything is touched. The null lists are allowed and are loaded by the run itself.
bool GenerujSouborProNahraniDoPLC(TMemIniFile* Project, TGeneratorLink* CommThread, TMessageTarget* ProgressWnd,
                                  THardwareList* hardware, TEventList* events, const TGroupList* /*lightingGroups*/,
                                  const TGroupList* /*binaryGroups*/, TTimeProgList* timePrograms,
                                  TTimeActionList* timeActions, TAlarmZoneList* alarmZones, TAlarm_Setup* alarmSetup,
                                  TGSMSetup* gsm, const TGeneratorOptions& options) {
  DebugOut(std::string("{OXR} ") + kFunction + " ");
  if (!hardware || !Project) return false;
  TRunLock lock;
  if (!lock.Held()) {
    DebugOut(std::string("{OXR} ") + kFunction + " a run is already in progress");
    return false;
  }
  // Declared after the lock and therefore destroyed before it: the next run can start only when
  // this one has let go of everything.
  GeneratorRun run(Project, CommThread, ProgressWnd, hardware, options);
  return run.Run(events, timePrograms, timeActions, alarmZones, alarmSetup, gsm);
}
