#pragma once
// The parts of the time-program manager that need no window: the set-point entry, the default SCADA
// names a program takes from its name, and the live state text of a temperature program.
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/Timeprograms.h"

// What the state column shows before the controller answered, and off line.
inline constexpr const char* kProgramStateUnknown = ".....";

// The live state block of a temperature program: this many bytes of the register area at its first
// address, the heating-state byte last.
constexpr int TimeProgStateBlockSize = 196;
constexpr int TimeProgStateByte = 195;

// A set point as its edit shows it when left: a number below 5, or no number, becomes 5; "%0.1f"
// with a decimal point ("21,5" gives "21.5").
std::string TimeProg_SetPointEntry(std::string_view text);

// Gives the names of every SCADA group whose box is clear the base MakeIdentifier(caption) with the
// group's default suffixes, those of the on/off kind for kind 1; a ticked group keeps its names.
void TimeProg_DefaultScadaNames(TCasovyProgram& program, std::string_view caption, uint32_t kind);

// The state column's text of a heating-state byte: the last mode bit set names the mode, a forced
// mode prefixes "v:", presence and the comfort hour replace it; bit 0x10 is not shown.
std::string TimeProg_HeatingStateText(uint8_t state);
