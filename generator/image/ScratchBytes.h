#pragma once
// The scratch bytes of the direct control code: each scratch offset of a LET gets a byte of its
// own among the free bytes of the non-retentive data space, marked taken in the hard map at once,
// so that no block and no other offset shares it.
#include <cstdint>
#include <vector>

#include "generator/run/GeneratorRunState.h"
#include "generator/program/Plc_program.h"

// Books offsets bytes.size() to count - 1 (those booked before keep their bytes): bytes[j] is the
// register address of offset j, searched upwards from the end of the used non-retentive data, and
// ui_PTR_NoREM counts each. False, with a refusal recorded and nothing more booked, when the space
// has no free byte left.
bool BookScratchBytes(TFBProgram& program, uint16_t count, std::vector<uint32_t>& bytes);

// The run's scratch offsets (DirectControlBytes) into ScratchBytes; ends the run when they do not
// fit. Calling it again books nothing new.
TPhaseResult BookRunScratchBytes(GeneratorRun& run);
