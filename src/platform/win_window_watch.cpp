// On Windows no other program can destroy the game's window.
#include "platform/window_watch.h"

namespace platform {

void EndWhenTheWindowIsDestroyed(SDL_Window*) {}

}  // namespace platform
