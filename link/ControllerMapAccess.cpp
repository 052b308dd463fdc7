/*
 * Reads the controller map and uses it to find, read and write the identification entry.
 * GetTOrvanMap supplies the thread's copy of the map or the defaults, and IDInfoPlace takes the
 * entry's index and length from it. GetTIDInfo and SetTIDInfo hold the communication access from
 * before that lookup until they return, and read the table directory before they touch the entry.
 */
#include "link/ControllerMapAccess.h"

#include <algorithm>
#include <vector>

#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "model/IOTypes.h"
#include "platform/Log.h"

namespace {
constexpr uint32_t kStatusPaceMs = 50;

struct TEntryPlace {
  uint16_t Index = 0;
  uint16_t Length = 0;
};

TEntryPlace IDInfoPlace(TPLCCommThread* thread) {
  TOrvanMap map;
  // The result can be ignored: without a fresh read and with a map given, the call has no way to
  // fail.
  GetTOrvanMap(thread, &map, false);
  return {map.Word(TOrvanMap::IDInfoEntry), map.Word(TOrvanMap::IDInfoLength)};
}
}  // namespace

bool GetTOrvanMap(TPLCCommThread* thread, TOrvanMap* map, bool readNow, bool* freshRead) {
  if (freshRead) *freshRead = false;
  if (map == nullptr) return false;
  TProfiler profiler("GetTOrvanMap");
  // Zeroed before anything can fail, so refused access leaves a zero map and not the caller's old
  // bytes.
  map->Bytes.fill(0);
  if (thread == nullptr) {
    ApplyOrvanMapDefaults(*map);
    return true;
  }
  bool defaults = false;
  if (readNow) {
    TCommAccess access(*thread);
    if (!access.Granted()) return false;
    const bool mapRead = thread->ReadMapNow().Ok();
    defaults = !mapRead;
    if (freshRead) *freshRead = mapRead;
  }
  map->Bytes = thread->GetMapCopy();
  // The state counts even after a successful fresh read: outside csRun the defaults are applied
  // although freshRead reports true.
  if (defaults || thread->CommState() != csRun) ApplyOrvanMapDefaults(*map);
  return true;
}

bool GetTIDInfo(TPLCCommThread* thread, TIDInfo* entry) {
  if (thread == nullptr || entry == nullptr) return false;
  TProfiler profiler("GetTIDInfo");
  TCommAccess access(*thread);
  if (!access.Granted()) return false;
  const TEntryPlace place = IDInfoPlace(thread);
  // Cleared only once access is granted; a refusal leaves the caller's entry as it was.
  entry->Clear();
  uint32_t count = 0;
  // A directory that was not read fails the entry's access below.
  thread->Link.ReadTableDirectory(count).Ignore();
  if (place.Length == 0) return false;
  // The read is bounded by the buffer, not by the length the controller stores with the entry.
  std::vector<uint8_t> buffer(std::max<std::size_t>(2u * place.Length, TIDInfo::Size), 0);
  const bool read = thread->Link.ReadTableEntry(place.Index, buffer.data(), buffer.size()).Ok();
  // The buffer holds at least TIDInfo::Size bytes, so this copy stays inside it even when the map
  // gives a short length.
  std::copy_n(buffer.begin(), TIDInfo::Size, entry->Bytes.begin());
  return read;
}

bool SetTIDInfo(TPLCCommThread* thread, const TIDInfo* entry) {
  if (thread == nullptr || entry == nullptr) return false;
  TCommAccess access(*thread);
  if (!access.Granted()) return false;
  const TEntryPlace place = IDInfoPlace(thread);
  uint32_t count = 0;
  // A directory that was not read fails the entry's access below.
  thread->Link.ReadTableDirectory(count).Ignore();
  if (place.Length == 0) return false;
  std::vector<uint8_t> buffer(place.Length, 0);
  std::copy_n(entry->Bytes.begin(), std::min<std::size_t>(place.Length, TIDInfo::Size), buffer.begin());
  bool written = thread->Link.WriteTableEntry(place.Index, place.Length, buffer.data()).Ok();
  // Runs whether or not the write succeeded, still under the same access. A timeout returns false
  // even for an entry that was written.
  if (thread->ActivateWhenWanted(kIDInfoActivationTimeoutMs, kStatusPaceMs) != TPLCCommThread::TActivation::TimedOut)
    return written;
  LogMessage("SetTIDInfo", "the controller did not finish activating the identification entry within 5 s");
  return false;
}
