// A bound on the program's end: once the game's files are removed, what is still being taken down gets a
// second, and the process then ends without it.
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::milliseconds kTeardownTime{1000};

// From now on the process ends with `status` once `time` has passed, unless TeardownDone comes first: a
// thread that a library holds up (a write to a pipe nobody reads, a sound device that never opens) is
// left to the end of the process instead of holding it open. Call it once the game's files are removed;
// calls after the first change nothing.
void StartTeardownDeadline(int status, std::chrono::milliseconds time = kTeardownTime);

// Everything has been taken down in time: the deadline is dropped.
void TeardownDone();

}  // namespace platform
