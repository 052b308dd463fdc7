/*
 * Merges a master's table of bonded RF units into the device list and maps master numbers to bus
 * targets. For each occupied row, adoption first looks for a module already at that address, then
 * offers the row to matching modules without an address, and finally creates a new module under a
 * free ID. The list is changed in place, and the result counts what happened.
 */
#include "model/RfAdoption.h"

#include <cstdio>

#include "common/Functions.h"
#include "model/HardwareServices.h"
#include "model/ModuleCatalogue.h"

std::optional<TBusTarget> BusMasterTarget(int master) {
  switch (master) {
    case 0: return TBusTarget{0, 2};
    case 1: return TBusTarget{3, 0};
    case 2: return TBusTarget{3, 2};
    case 3: return TBusTarget{3, 4};
    case 4: return TBusTarget{3, 6};
    default: return std::nullopt;
  }
}

std::optional<TBusTarget> RfMasterTarget(int master, int line) {
  auto target = BusMasterTarget(master);
  // Only master 0 has a separate RF address: {0, 2} becomes {0, 4}, while master 1 stays {3, 0} on
  // any line.
  if (target && master == 0 && line == kRFLine) target->Address = 4;
  return target;
}

std::string RfReplaceQuestion(const THardware_Module& candidate, const TBondRow& row) {
  char address[16];
  // Four hex digits with leading zeros, so 26 is shown as 001A.
  std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(row.Address) & 0xFFFFu);
  return "Byl nalezen RF modul s nepřiřazenou adresou.\n\n"
         "Typ:\t" + HW_GetTypeName(row.TypeCode, false) + "\n\n"
         "Nepřiřazený modul:\n"
         "Adresa:\tFFFF\n"
         "Popis:\t" + candidate.Caption + "\n"
         "\nNový modul:\n"
         "Adresa:\t" + address + "\n\n"
         "Nahradit?";
}

namespace {

bool IsCandidate(const THardware_Module& m, int master, const TBondRow& row) {
  return m.TypeCode != mtSystemModule && m.MasterIndex == master && m.Line == kRFLine && m.TypeCode == row.TypeCode;
}

bool KnownAt(const TDeviceList& list, int master, const TBondRow& row) {
  for (const auto& m : list.Modules)
    if (m && IsCandidate(*m, master, row) && m->BusAddress == row.Address) return true;
  return false;
}

}  // namespace

TRfAdoptionResult AdoptRfModules(TDeviceList& list, int master, const std::vector<TBondRow>& rows,
                                 const std::function<bool(const THardware_Module&, const TBondRow&)>& ask,
                                 TGlobalTextProvider* texts) {
  TRfAdoptionResult result;
  for (const TBondRow& row : rows) {
    // An empty slot has no address to adopt.
    if (row.TypeCode == 0) continue;
    // The whole list is searched before anything is asked; otherwise an unaddressed module early
    // in the list could be offered an address that a later one already holds.
    if (KnownAt(list, master, row)) continue;
    bool done = false;
    for (const auto& m : list.Modules) {
      if (!m || !IsCandidate(*m, master, row)) continue;
      if (m->BusAddress == row.Address) {
        done = true;
        break;
      }
      // A refusal moves on to the next unaddressed module of this type. If all are refused, or no
      // callback is given, the row becomes a new module.
      if (m->BusAddress == kNoBusAddress && ask && ask(*m, row)) {
        m->BusAddress = row.Address;
        m->Changed = true;
        list.Changed = true;
        ++result.Addressed;
        done = true;
        break;
      }
    }
    if (done) continue;
    bool found = false;
    const uint16_t id = HW_FindFreeModuleID(&list.IDBitmap, 0xFFFF, &found);
    if (!found) {
      // The loop goes on without a free ID, because later rows may still match existing modules.
      result.NotAdded.push_back(row);
      continue;
    }
    // Marks the ID as taken before the next row searches the same bitmap.
    SetBitInBytes(list.IDBitmap, id, true);
    auto unit = std::make_unique<THardware_Module>(row.TypeCode, row.Address, id, texts);
    unit->Line = kRFLine;
    unit->MasterIndex = static_cast<uint8_t>(master);
    unit->Changed = true;
    for (auto& g : unit->Groups)
      if (g) g->Changed = true;
    list.Modules.push_back(std::move(unit));
    list.Changed = true;
    ++result.Added;
  }
  return result;
}
