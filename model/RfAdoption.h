#pragma once
// Bringing the modules an RF master reports into the device manager's units: a known module at its
// RF address is left alone, a unit of the type without an address may take the address, every other
// one becomes a new unit on the RF line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/DeviceList.h"

// One row of the bonding window's list. An empty slot carries type 0 and no address.
struct TBondRow {
  int32_t TypeCode = 0;
  int Slot = 0;
  int32_t Address = 0;
};

// The field-bus line and address at which a bus master is reached: master 0 at (0, 2), its RF
// master at (0, 4); masters 1-4 at line 3, addresses 0, 2, 4 and 6. Nothing for other indexes.
struct TBusTarget {
  uint8_t Line = 0;
  uint8_t Address = 0;
};
std::optional<TBusTarget> BusMasterTarget(int master);
std::optional<TBusTarget> RfMasterTarget(int master, int line);

// The question asked before an unaddressed unit takes a found address.
std::string RfReplaceQuestion(const THardware_Module& candidate, const TBondRow& row);

struct TRfAdoptionResult {
  int Added = 0;
  int Addressed = 0;
  // Rows left out because no module ID was free.
  std::vector<TBondRow> NotAdded;
};

// Adopts the rows in list order on the master's RF line. ask answers the replace question (true for
// Yes). Rows of type 0 are skipped. Sets list.Changed when a unit was added or took an address.
TRfAdoptionResult AdoptRfModules(TDeviceList& list, int master, const std::vector<TBondRow>& rows,
                                 const std::function<bool(const THardware_Module&, const TBondRow&)>& ask,
                                 TGlobalTextProvider* texts);
