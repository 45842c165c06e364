// The virtual clock's time of day.
#include "platform/virtual_clock.h"

#include <cmath>

namespace platform {

float VirtualClock::SecondsSinceMidnight() {
  return static_cast<float>(std::fmod(dayStartSeconds_ + static_cast<double>(nowMs_) / 1000.0, 86400.0));
}

}  // namespace platform
