// The machine's time of day on POSIX systems, the page's included.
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

}  // namespace platform
