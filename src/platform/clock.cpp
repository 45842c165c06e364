// The steady millisecond count and the virtual clock of the tests; the time of day and sleeping are
// the host's (posix_clock.cpp, win_clock.cpp).
#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace platform {

std::int64_t SystemClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

float VirtualClock::SecondsSinceMidnight() {
  return static_cast<float>(std::fmod(dayStartSeconds_ + nowMs_ / 1000.0, 86400.0));
}

}  // namespace platform
