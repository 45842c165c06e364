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

void Timer::Fire(std::int64_t nowMs) {
  // Ticks missed while the thread was busy are not made up: at most one tick waits.
  dueMs_ = std::max(dueMs_ + interval_, nowMs);
  running_ = true;
  if (Tick) Tick();
  running_ = false;
}

}  // namespace forms
