// A clock that moves only when told to: whole games run on it in tests and in a replay run at full speed.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace platform {

class VirtualClock : public Clock {
 public:
  // The virtual day starts at this many seconds after midnight.
  explicit VirtualClock(double startSecondsOfDay = 12 * 3600.0) : dayStartSeconds_(startSecondsOfDay) {}
  std::int64_t NowMs() override { return nowMs_; }
  float SecondsSinceMidnight() override;
  void SleepMs(int ms) override { nowMs_ += ms; }
  void SetNowMs(std::int64_t ms) { nowMs_ = ms; }

 private:
  double dayStartSeconds_;
  std::int64_t nowMs_ = 0;
};

}  // namespace platform
