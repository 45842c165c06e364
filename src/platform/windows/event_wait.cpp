// On Windows SDL sleeps in the window system until an event or the timeout.
#include "platform/event_wait.h"

#include <SDL.h>

namespace platform {

bool WaitForEvent(SDL_Window*, SDL_Event& event, int timeoutMs, const std::vector<int>& devices) {
  if (!devices.empty() && (timeoutMs < 0 || timeoutMs > DevicePollMs)) timeoutMs = DevicePollMs;
  return timeoutMs < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeoutMs) == 1;
}

}  // namespace platform
