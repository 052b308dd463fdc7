#pragma once
// The alarm and keypad users: the controller's users table, which the image step copies whole, and
// one user block per user whose login bit fires the user's login event.
#include <cstddef>
#include <functional>

#include "generator/run/GeneratorRunState.h"

inline constexpr std::size_t kUserEntries = 64;
inline constexpr std::size_t kUserEntryBytes = 36;
inline constexpr const char* kUserBlockName = "{BLOCK for users control}";

// Clears run.UsersTable, then (with a project settings file) fills one entry per non-empty user, the
// first 64 of them. A user whose code cannot be held is named in a message and the run is false; a
// fault inside the pass is reported and makes the run false. Ends the run when a block is refused.
TPhaseResult BuildUsers(GeneratorRun& run);

// The pass's own guard: a fault inside fill is reported, the users not yet handled stay out, the run
// is false and the building goes on.
TPhaseResult GuardUsersPass(GeneratorRun& run, const std::function<TPhaseResult(GeneratorRun&)>& fill);
