#pragma once
// The builders of the common function blocks: each finds the block that already serves its point,
// week program, group or name, or allocates it (with the copy block that ties a point to the process
// image), writes its first data and, in a build run, records it in the project.
//
// A builder hands back none in two cases. A missing argument only returns none. A block the allocator
// refused, or input that cannot be turned into block data, also records the reason in the program's
// Refusal (RunRefused): the run has to end false.
#include <cstdint>
#include <optional>
#include <string>

#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/Plc_program.h"
#include "model/Hardware.h"
#include "model/HardwareServices.h"
#include "model/IOTypes.h"

// bit: -1 for the point's own bit, else a fixed bit 0-127 counted from the group address. The point
// records the block only when the group is a binary input group.
TUsedIO* MakeIMBlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name,
                     const std::string& comment, int bit);

// Without ref the block reads the group's first value and is found by name only.
TUsedIO* MakeTHMBlock(TFBProgram* program, TZarizeni* group, const TDataTeplomer* record, const TIOAddress* ref,
                      const std::string& name, const std::string& comment);

// inverted picks the BOBON copy block; it counts only when the block is made.
TUsedIO* MakeSABlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name,
                     bool inverted);

// type fbB_GRP or fbA_GRP; found by name.
TUsedIO* MakeGroupBlock(int type, TFBProgram* program, const std::string& name);

TUsedIO* MakeDMRBlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name);

// ref is the analog output the block drives; the block itself has an empty name, its copy block name.
TUsedIO* MakeDMR2Block(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name);

// name is the week program's GUID, so zones and actions on one program share its block.
TUsedIO* MakeTP4Block(TFBProgram* program, TCasovyProgram* weekProgram, const std::string& name,
                      const std::string& comment);

// With ref and an empty name the block is named "{<FullAddress as signed decimal>}"; found by name.
TUsedIO* MakeTHSBlock(TFBProgram* program, const TIOAddress* ref, const std::string& name, const std::string& comment);

// The trigger to use for the action from now on: trigger itself when the action has no condition or
// its condition point is not in a used group of a kind that has a condition block, else the bit pointer
// of the new block's result. None when the block was refused (Refusal says why).
std::optional<uint32_t> MakeConditionBlock(TFBProgram* program, const TEventAction* action,
                                           const THardwareList* modules, uint32_t trigger,
                                           const std::string& text);
