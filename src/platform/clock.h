// Time as the game sees it: a monotonic millisecond count for the timers, the time of day for the
// message pause and the random seed, and a way to let time pass.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a steady count that never goes back.
  virtual std::int64_t NowMs() = 0;
  // Seconds since local midnight with a fraction, in single precision.
  virtual float SecondsSinceMidnight() = 0;
  // Blocks the thread for about this long; a virtual clock moves on by exactly this much.
  virtual void SleepMs(int ms) = 0;
};

// The machine's clocks.
class SystemClock : public Clock {
 public:
  std::int64_t NowMs() override;
  float SecondsSinceMidnight() override;
  void SleepMs(int ms) override;
};

}  // namespace platform
