/*
 * Merges one bus-line record from a controller into the module list and words the report on it.
 * Each of the 32 slots pairs a type code with an address; a slot is ignored, skipped, recognised
 * as a known unit, or turned into a new module. Every new module takes an ID through idBitmap and
 * the global HighestModuleID, and both must be updated before the next slot searches for one. The
 * counts add up in the caller's TReadCounts, so several records can share one report by
 * ReadReportText.
 */
#include "model/MergeReadConfiguration.h"

#include <cstring>

#include "common/Functions.h"
#include "model/HardwareFile.h"
#include "model/ModuleCatalogue.h"

namespace {

// Checks no bounds: the caller must make sure that at + 2 lies within the record. The copy avoids
// a misaligned read, and the bytes are taken in the machine's own order.
uint16_t Word(std::span<const uint8_t> record, std::size_t at) {
  uint16_t v;
  std::memcpy(&v, record.data() + at, 2);
  return v;
}

// Tries from HighestModuleID first and falls back to a second search with 0xFFFF. id is written
// even when the result is false, so use it only after true.
bool FreeModuleID(const TModuleIDBitmap& bitmap, uint16_t& id) {
  bool found = false;
  id = HW_FindFreeModuleID(&bitmap, HighestModuleID, &found);
  if (!found) id = HW_FindFreeModuleID(&bitmap, 0xFFFF, &found);
  return found;
}

// Exactly two "%i" and no other conversion ("%%" allowed).
bool IsCountFormat(const std::string& format, int wanted) {
  int found = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Stepping over the second sign keeps "%%i" from counting as a number. A lone "%" at the end,
    // or a form such as "%5i", reaches the return below and rejects the format.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == 'i') {
      ++found;
      ++i;
      continue;
    }
    return false;
  }
  return found == wanted;
}

// Expects a format that IsCountFormat accepted or a built-in one, since whatever follows a "%"
// other than a second "%" is replaced by the next count. With two false, a is the only count used.
std::string FormatCounts(const std::string& format, int a, int b, bool two) {
  std::string out;
  int args[2] = {a, b};
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
      } else {
        out += std::to_string(args[next < (two ? 2 : 1) ? next : 0]);
        ++next;
      }
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

}  // namespace

void MergeReadConfiguration(THardwareList& modules, TModuleIDBitmap& idBitmap, int master, int line,
                            std::span<const uint8_t> record, TReadCounts& counts, TGlobalTextProvider* texts,
                            const std::function<void()>& tick) {
  // The kind word at 18 needs 20 bytes before it can be read. The full length of 188 is demanded
  // only once the kind is known to be 4, so a record of another kind with 20 bytes or more returns
  // without being counted as skipped.
  if (record.size() < kBusLineRecordKind + 2) {
    ++counts.Skipped;
    return;
  }
  if (Word(record, kBusLineRecordKind) != kBusLineRecordWired) return;
  if (record.size() < kBusLineRecordMinSize) {
    ++counts.Skipped;
    return;
  }
  for (int s = 0; s < 32; ++s) {
    if (tick) tick();
    const uint16_t type = Word(record, kBusLineRecordTypes + 2 * s);
    // Type 0 marks an empty slot and is not counted; the skips below are for slots that name a
    // type but cannot be used.
    if (type == 0) continue;
    const uint16_t address = Word(record, kBusLineRecordAddresses + 2 * s);
    if (address == 0xFFFF || type == mtSystemModule || !HW_HasCatalogueEntry(type)) {
      ++counts.Skipped;
      continue;
    }
    bool known = false;
    for (auto it = modules.begin(); it != modules.end(); ++it) {
      const auto& m = *it;
      // The system module is never taken for a bus unit, even if its address, master and line
      // happen to match.
      if (!m || m->TypeCode == mtSystemModule) continue;
      if (m->BusAddress != address || m->MasterIndex != master || m->Line != line) continue;
      if (m->TypeCode == type) {
        known = true;
      } else {
        // Erasing invalidates both it and m, so the loop must end right after. The slot then goes
        // on to the adding part below, so a changed type counts once in Replaced and once more in
        // Added, and the new unit goes to the end of the list.
        modules.erase(it);
        ++counts.Replaced;
      }
      break;
    }
    if (known) continue;
    uint16_t id = 0;
    if (!FreeModuleID(idBitmap, id)) {
      ++counts.Skipped;
      continue;
    }
    if (id > HighestModuleID) HighestModuleID = id;
    // Marks the ID as taken; otherwise the next slot's search could return it again.
    SetBitInBytes(idBitmap, id, true);
    auto unit = std::make_unique<THardware_Module>(type, address, id, texts);
    // line and master are cut to 8 bits here but compared in full above, so they must be 0 to 255
    // for a later read to find this unit again.
    unit->Line = static_cast<uint8_t>(line);
    unit->MasterIndex = static_cast<uint8_t>(master);
    modules.push_back(std::move(unit));
    ++counts.Added;
  }
  if (tick) tick();
}

// Each format falls back to its own default independently. With the defaults and counts 3, 1 and 2
// the result is "Načteno 3, nahrazeno 1 jednotek (2 neplatných záznamů vynecháno)"; the blank at
// the end of the first default separates the two parts.
std::string ReadReportText(const std::string& format, const std::string& skippedFormat, const TReadCounts& counts) {
  std::string text = FormatCounts(IsCountFormat(format, 2) ? format : kReadReportDefault, counts.Added,
                                  counts.Replaced, true);
  if (counts.Skipped > 0)
    text += FormatCounts(IsCountFormat(skippedFormat, 1) ? skippedFormat : kReadSkippedDefault, counts.Skipped, 0,
                         false);
  return text;
}
