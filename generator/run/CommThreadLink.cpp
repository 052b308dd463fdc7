/*
 * Passes what a generator run asks of the link on to the communication thread it holds by
 * reference. Table reads take a TCommAccess for their own duration and return false when it is not
 * granted, leaving their output zero or empty. Image uploads and downloads go through Kept, which
 * turns a TStatus into a bool and stores the failure text that LastFailure hands out afterwards.
 */
#include "generator/run/CommThreadLink.h"

#include "link/CommAccess.h"
#include "link/ControllerMapAccess.h"
#include "link/Plccommthread.h"
#include "link/TableFileCheck.h"

TStatus TCommThreadGeneratorLink::StartCommunicate(bool& taken) { return FThread.StartCommunicate(taken); }

void TCommThreadGeneratorLink::FinishCommunicate(bool taken) { FThread.FinishCommunicate(taken); }

TOrvanMap TCommThreadGeneratorLink::MapCopy() { return TOrvanMap{FThread.GetMapCopy()}; }

bool TCommThreadGeneratorLink::ControllerRunning() { return FThread.CommState() == csRun; }

TPointerAreaMap TCommThreadGeneratorLink::MemoryMap() {
  const TMemoryAreaMap& m = FThread.Link.GetMemoryMap();
  // With neither an X nor an R area the link has no usable memory map, so the default areas stand
  // in and pointers can still be resolved. If just one of the two sizes is zero, the link's own
  // map is used.
  if (m.XSize == 0 && m.RSize == 0) return DefaultPointerAreaMap();
  TPointerAreaMap map;
  map.X = {m.XStart, m.XSize};
  map.Y = {m.YStart, m.YSize};
  map.S = {m.SStart, m.SSize};
  map.D = {m.DStart, m.DSize};
  map.R = {m.RStart, m.RSize};
  return map;
}

bool TCommThreadGeneratorLink::ReadTableDirectory(int& count) {
  count = 0;
  TCommAccess access(FThread);
  if (!access.Granted()) return false;
  // The link counts into a local of its own, so count stays 0 when the read fails.
  uint32_t n = 0;
  if (!FThread.Link.ReadTableDirectory(n)) return false;
  count = static_cast<int>(n);
  return true;
}

bool TCommThreadGeneratorLink::ReadTableEntry(int index, std::vector<uint8_t>& data) {
  data.clear();
  // Checked before the cast below, where -1 would become index 4294967295.
  if (index < 0) return false;
  TCommAccess access(FThread);
  if (!access.Granted()) return false;
  uint16_t length = 0;
  if (!FThread.Link.ReadTableEntryLength(static_cast<uint32_t>(index), length)) return false;
  // The buffer bounds the read, whatever length the entry claims.
  std::vector<uint8_t> buffer(kGeneratorEntryCapacity, 0);
  if (!FThread.Link.ReadTableEntry(static_cast<uint32_t>(index), buffer.data(), buffer.size())) return false;
  // Cuts the fixed read buffer to the entry's own length, so a 310-byte entry read into 620 bytes
  // is returned as 310. The caller's vector is filled last and stays empty on every earlier
  // return.
  buffer.resize(length);
  data = std::move(buffer);
  return true;
}

bool TCommThreadGeneratorLink::UploadProgram(const std::string& imageFile, std::string& warning) {
  warning.clear();
  if (!Kept(FThread.lofiplc(imageFile))) return false;
  // The upload succeeded once both writes were acknowledged and the activation ended; a controller
  // that still asks for an activation afterwards may not run the new program, which the user
  // should hear of.
  TCommAccess access(FThread);
  uint16_t status = 0;
  // This check can add a warning but cannot undo the success: without access or a readable status
  // word the result is still true with no warning. A status of 0x8001 gives the text with the
  // error bit, 0x8000 the one without it.
  if (access.Granted() && FThread.Link.ReadStatusWord(status) && (status & 0x8000) != 0)
    warning = "The controller still asks for the program to be activated (status bit 15 is set" +
              std::string((status & 0x0001) != 0 ? ", and its error bit" : "") +
              "): it may not run the uploaded program.";
  return true;
}

bool TCommThreadGeneratorLink::DownloadProgram(const std::string& imageFile) {
  return Kept(FThread.saplcfi(imageFile));
}

// A success leaves the stored text alone, so LastFailure describes the current call only right
// after a false result.
bool TCommThreadGeneratorLink::Kept(const TStatus& result) {
  if (result) return true;
  FLastFailure = result.Failure().Detail;
  return false;
}

std::string TCommThreadGeneratorLink::LastFailure() { return FLastFailure; }

bool TCommThreadGeneratorLink::ChangeMode(bool toRun) { return FThread.ChangePLCMode(toRun, false, false).Ok(); }

bool TCommThreadGeneratorLink::ReadMap(TOrvanMap& map) {
  bool fresh = false;
  // A map that was obtained but is not fresh counts as a failure, so the caller cannot take an old
  // copy for one just read.
  return GetTOrvanMap(&FThread, &map, true, &fresh) && fresh;
}

bool TCommThreadGeneratorLink::ReadIDInfo(TIDInfo& entry) { return GetTIDInfo(&FThread, &entry); }

// Messages are handled during the wait, so other code of the program can run before this returns;
// the run lock in GeneratorRun.cpp exists for that reason.
void TCommThreadGeneratorLink::Sleep(uint32_t ms) { SleepWithMessages(ms, FThread.Link.NotifyWnd, FThread.Pump()); }

TMessageTarget* TCommThreadGeneratorLink::NotifyWnd() { return FThread.Link.NotifyWnd; }

uint32_t TCommThreadGeneratorLink::ProgramAreaSize() {
  return FThread.Link.ProgramAreaSize(FThread.Link.GetIdentification());
}

int64_t TCommThreadGeneratorLink::TableDirectoryOrigin() {
  return DirectoryOriginInTableFile(FThread.Link.GetIdentification(), FThread.Link.IsExtendedCpu());
}
