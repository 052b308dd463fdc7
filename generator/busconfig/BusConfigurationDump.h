#pragma once
// konfig_debug.zvn: the bus configuration of a run written out as table declarations for people to
// read. Nothing reads it back.
#include <string>

#include "generator/busconfig/Fcehardware.h"
#include "model/HardwareServices.h"

// The dump with "\n" line ends.
std::string BusConfigurationDumpText(const THardwareList& modules, const TBusConfiguration& config);
// Writes the dump with CR LF line ends through a temporary file; false when it cannot be written.
bool WriteBusConfigurationDump(const std::string& path, const THardwareList& modules, const TBusConfiguration& config);
