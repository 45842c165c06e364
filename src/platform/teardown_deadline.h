// A bound on the program's end: once the game's files are removed, what is still being taken down gets a
// second, and the process then ends without it.
#pragma once

#include <chrono>

namespace platform {

using TeardownClock = std::chrono::steady_clock;

// How long the end may wait from the moment it begins: with the signal taken and the process's own exit,
// the program is gone within a second.
inline constexpr std::chrono::milliseconds kTeardownTime{500};

// From now on the process ends with `status` at `by` at the latest, unless TeardownDone comes first: a
// thread that a library holds up (a write to a pipe nobody reads, a sound device that never opens, a
// soundfont still loading) is left to the end of the process instead of holding it open. Call it once the
// game's files are removed; calls after the first change nothing.
void StartTeardownDeadline(int status, TeardownClock::time_point by = TeardownClock::now() + kTeardownTime);

// Everything has been taken down in time: the deadline is dropped.
void TeardownDone();

}  // namespace platform
