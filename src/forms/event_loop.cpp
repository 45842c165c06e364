// Runs events and ticks in order, in real or virtual time.
#include "forms/event_loop.h"

#include <algorithm>

namespace forms {

void EventLoop::AddTimer(Timer& timer) {
  timer.AttachTo(*this);
  timers_.push_back(&timer);
}

void EventLoop::Post(std::function<void()> event) { queue_.push_back(Queued{std::nullopt, std::move(event)}); }

void EventLoop::PostInput(DispatchKind kind, std::string name, std::function<void()> run) {
  if (script_) {
    // While a replay plays, the player only watches; closing the window or Escape stops it.
    if (kind == DispatchKind::Close || kind == DispatchKind::End) script_->Stop();
    return;
  }
  queue_.push_back(Queued{Dispatch{kind, std::move(name), 0, 0}, std::move(run)});
}

Timer* EventLoop::FindTimer(const std::string& name) const {
  for (Timer* timer : timers_) {
    if (timer->Name == name) return timer;
  }
  return nullptr;
}

bool EventLoop::FireTimer(Timer& timer) {
  if (listener_) listener_(Dispatch{DispatchKind::Tick, timer.Name, NowMs(), within_});
  return timer.Fire(NowMs());
}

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
  // Numbered in the order handlers let events run, so that a replay finds each input's place again.
  struct Restore {
    std::uint32_t& within;
    std::uint32_t outer;
    ~Restore() { within = outer; }
  } restore{within_, within_};
  within_ = ++lettings_;
  if (pump_) pump_();
  RunQueuedEvents();
  if (script_) {
    script_->RunWithin(within_);
  } else {
    RunDueTimers();
  }
}

bool EventLoop::RunPending() {
  RunQueuedEvents();
  return script_ ? script_->RunDue() : RunDueTimers();
}

void EventLoop::RunQueuedEvents() {
  // Only the events queued so far: one that an event queues in turn waits for the next round.
  for (std::size_t count = queue_.size(); count > 0 && !queue_.empty() && !quit_; --count) {
    Queued event = std::move(queue_.front());
    queue_.pop_front();
    if (event.input && listener_) {
      // Heard before it runs, so that a recording reaches even an input whose handler never returns.
      event.input->AtMs = NowMs();
      event.input->Within = within_;
      listener_(*event.input);
    }
    event.run();
  }
}

bool EventLoop::RunDueTimers() {
  // A replay gives every tick itself.
  if (script_) return false;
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
    if (timer->Armed() && !timer->Running() && timer->DueMs() <= NowMs()) changed = FireTimer(*timer) || changed;
  }
  return changed;
}

std::optional<std::int64_t> EventLoop::NextDueMs() const {
  if (script_) return script_->NextDueMs();
  std::optional<std::int64_t> next;
  for (const Timer* timer : timers_) {
    if (timer->Armed() && !timer->Running() && (!next || timer->DueMs() < *next)) next = timer->DueMs();
  }
  return next;
}

}  // namespace forms
