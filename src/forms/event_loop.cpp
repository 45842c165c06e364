// Runs events and ticks in order, in real or virtual time.
#include "forms/event_loop.h"

#include <algorithm>

namespace forms {

void EventLoop::AddTimer(Timer& timer) {
  timer.AttachTo(*this);
  timers_.push_back(&timer);
}

void EventLoop::Post(std::function<void()> event) { queue_.push_back(std::move(event)); }

void EventLoop::Refresh() {
  if (painter_) painter_();
}

void EventLoop::Refresh(const Widget& widget) {
  if (widgetPainter_) {
    widgetPainter_(widget);
  } else {
    Refresh();
  }
}

void EventLoop::DoEvents() {
  if (pump_) pump_();
  RunPending();
}

bool EventLoop::RunPending() {
  RunQueuedEvents();
  return RunDueTimers();
}

void EventLoop::RunQueuedEvents() {
  // Only the events queued so far: one that an event queues in turn waits for the next round.
  for (std::size_t count = queue_.size(); count > 0 && !queue_.empty() && !quit_; --count) {
    auto event = std::move(queue_.front());
    queue_.pop_front();
    event();
  }
}

bool EventLoop::RunDueTimers() {
  // Earliest due first; a timer whose handler is still running (it let events run) is not re-entered.
  std::vector<Timer*> due;
  for (Timer* timer : timers_) {
    if (timer->Armed() && !timer->Running() && timer->DueMs() <= NowMs()) due.push_back(timer);
  }
  std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->DueMs() < b->DueMs(); });
  bool changed = false;
  for (Timer* timer : due) {
    if (quit_) break;
    // An earlier handler may have stopped or re-armed this one.
    if (timer->Armed() && !timer->Running() && timer->DueMs() <= NowMs()) changed = timer->Fire(NowMs()) || changed;
  }
  return changed;
}

std::optional<std::int64_t> EventLoop::NextDueMs() const {
  std::optional<std::int64_t> next;
  for (const Timer* timer : timers_) {
    if (timer->Armed() && !timer->Running() && (!next || timer->DueMs() < *next)) next = timer->DueMs();
  }
  return next;
}

}  // namespace forms
