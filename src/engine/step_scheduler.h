// The fight's two clocks: the step timer, which runs the next step of a turn after its delay, and the life-bar
// timer, whose ticks move the bars. The shell builds them on the window's timers; tests on virtual time.
#pragma once

#include <cstdint>

namespace engine {

class StepScheduler {
 public:
  virtual ~StepScheduler() = default;
  // Runs the fight's pending step once delayMs from now, replacing any step already waiting.
  virtual void RunStepAfter(std::int16_t delayMs) = 0;
  virtual void StopSteps() = 0;
  // Ticks the life bars every intervalMs until stopped, restarting the beat from now.
  virtual void TickLifeBars(int intervalMs) = 0;
  virtual void StopLifeBars() = 0;
};

}  // namespace engine
