#pragma once
// The one way a generation step tells the run it cannot go on: a block the allocator refused, or
// project data that cannot become block data. The program keeps the first reason; the run ends false
// with it, whichever step met it and whether the step allocated directly or through a builder.
#include <cstdint>
#include <string>

#include "generator/program/Plc_program.h"

// Keeps the first reason; later ones are dropped so that the message names the cause.
void RefuseRun(TFBProgram& program, std::string message);
inline bool RunRefused(const TFBProgram& program) { return !program.Refusal.empty(); }

// AllocateBlock that records a refusal when it gets no block.
TUsedIO* AllocateOrRefuse(int type, bool retentive, const int32_t* ioAddress, const std::string& name,
                          TFBProgram* program, TIOZarizeni* point, bool tail);

// True when the controller map gives the type at least bytes of data; else records a refusal. A
// builder asks before it allocates, so that its fields never reach into the next block.
bool TypeHoldsBytes(TFBProgram& program, int type, int bytes);
