// Waiting for the window system's next event without keeping the processor busy.
#pragma once

#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

// Takes the next event into event, waiting for it at most timeoutMs milliseconds (without limit when
// negative); answers whether one came. The window is the one whose events are awaited. The wait also
// ends, with no event, when one of the devices' descriptors has something to read; where the system
// cannot sleep on them, it ends after at most DevicePollMs while there are any.
bool WaitForEvent(SDL_Window* window, SDL_Event& event, int timeoutMs, const std::vector<int>& devices = {});

// How often devices are looked at where the wait cannot sleep on them: far below what a press takes.
inline constexpr int DevicePollMs = 20;

}  // namespace platform
