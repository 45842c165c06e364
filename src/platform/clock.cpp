// The steady millisecond count; the time of day and sleeping are the host's (posix/time_of_day.cpp with
// linux/sleep.cpp or web/sleep.cpp, windows/clock.cpp).
#include "platform/clock.h"

#include <chrono>

namespace platform {

std::int64_t SystemClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
