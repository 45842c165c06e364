// The page's time of day, and how the game sleeps in a page: it hands the page's one thread back to the
// browser until the time is up, so the page goes on drawing (the grey message line shows) and input
// keeps arriving. A sleep that kept the thread would freeze the page instead.
#include <emscripten.h>

#include <chrono>
#include <ctime>

#include "platform/clock.h"

namespace platform {

float SystemClock::SecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

void SystemClock::SleepMs(int ms) { emscripten_sleep(ms > 0 ? static_cast<unsigned>(ms) : 0); }

}  // namespace platform
