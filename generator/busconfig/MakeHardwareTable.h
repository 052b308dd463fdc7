#pragma once
// The bus configuration of an on-line run: the controller's line headers, completed from the
// project's modules, and its readable dump.
#include <string>
#include <vector>

#include "generator/busconfig/Fcehardware.h"
#include "generator/program/GeneratorLink.h"
#include "model/HardwareServices.h"

// Reads the six line headers (masters 0-2, lines 0-1) the map names into the zeroed configuration,
// builds the bus configuration and writes the dump to dumpPath (skipped when empty). False, with a
// message naming the master and line, when a header or the table directory cannot be read, and
// when the builder refuses the modules; an unwritable dump is reported but does not fail.
bool MakeHardwareTable(TGeneratorLink* link, const TOrvanMap& map, const THardwareList* modules,
                       TBusConfiguration* config, const std::string& dumpPath, std::vector<std::string>* messages);
