// Nothing to watch where no other X client could destroy the window.
#include "platform/window_watch.h"

namespace platform {

void EndWhenTheWindowIsDestroyed(SDL_Window*) {}

}  // namespace platform
