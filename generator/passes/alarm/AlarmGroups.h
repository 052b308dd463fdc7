#pragma once
// The alarm groups of the system module around their AG blocks: the one shared siren, the violation
// and guard-signal outputs, the guard-on, guard-off and restore inputs, and the four events each
// group fires. Their code goes into the run's alarm code block, which the zone pass extends.
#include <cstdint>

#include "generator/run/GeneratorRunState.h"
#include "model/IOTypes.h"

inline constexpr const char* kAlarmCodeName = "{CAI for ALARM}";
inline constexpr const char* kSirenName = "{SA for siren}";

// The AG block of alarm group g (0-15) is keyed by the system module's point g of group 4.
inline int32_t AlarmGroupKey(int g) { return TIOAddress::Make(0xFFFF, 4, static_cast<uint8_t>(g)).FileValue(); }

// Makes run.AlarmCodeBlock, then serves every present alarm group that has its AG block. A point
// that cannot be wired as its group names it is reported and makes the run false; a refused block
// ends the run.
TPhaseResult BuildAlarmGroups(GeneratorRun& run);
