// Timer counts: when a timer next ticks, and how a handler that changes its own timer is honoured.
#include "forms/timer.h"

#include <algorithm>

namespace forms {

void Timer::AttachTo(TimeSource& source) {
  source_ = &source;
  Restart();
}

void Timer::Restart() {
  if (source_) dueMs_ = source_->NowMs() + interval_;
}

void Timer::SetInterval(int ms) {
  interval_ = std::max(ms, 0);
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) Restart();
}

bool Timer::Fire(std::int64_t nowMs) {
  // A tick that comes a little late keeps the timer's beat. One that fell due a whole interval ago or
  // more (the thread was busy, as in the message pause) stands for every tick missed meanwhile: it runs
  // once, and the next comes one interval after it.
  dueMs_ = nowMs - dueMs_ < interval_ ? dueMs_ + interval_ : nowMs + interval_;
  running_ = true;
  changedSomething_ = true;
  if (Tick) Tick();
  running_ = false;
  return changedSomething_;
}

}  // namespace forms
