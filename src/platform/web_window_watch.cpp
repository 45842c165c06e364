// In a page the canvas is the page's own; no other program can take it away.
#include "platform/window_watch.h"

namespace platform {

void EndWhenTheWindowIsDestroyed(SDL_Window*) {}

}  // namespace platform
