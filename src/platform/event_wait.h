// Waiting for the window system's next event without keeping the processor busy.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace platform {

// Takes the next event into event, waiting for it at most timeoutMs milliseconds (without limit when
// negative); answers whether one came. The window is the one whose events are awaited.
bool WaitForEvent(SDL_Window* window, SDL_Event& event, int timeoutMs);

}  // namespace platform
