// How the game sleeps in a page: it hands the page's one thread back to the browser until the time is
// up, so the page goes on drawing (the grey message line shows) and input keeps arriving. A sleep that
// kept the thread would freeze the page instead.
#include <emscripten.h>

#include "platform/clock.h"

namespace platform {

void SystemClock::SleepMs(int ms) { emscripten_sleep(ms > 0 ? static_cast<unsigned>(ms) : 0); }

}  // namespace platform
