#pragma once
// The GSM gateway's blocks: the gateway with the SMS centre and the SIM PIN, a ring block per known
// number and a receive block per incoming SMS that fire their events, and the command blocks of the
// SMS commands that switch, toggle or dim one output.
#include "generator/run/GeneratorRunState.h"

// The controller keeps texts for the first 32 numbers and the first 32 incoming SMS.
inline constexpr std::size_t kGsmRingNumbers = 32;
inline constexpr std::size_t kGsmIncomingSMS = 32;

// Ends the run when a block is refused; bad settings (a SIM PIN longer than 4 characters, a command
// target past point 63) are reported, make the run false and lose only their item.
TPhaseResult BuildGsmBlocks(GeneratorRun& run);
