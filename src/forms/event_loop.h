// The event loop owns time: it runs input events and timer ticks on the one window thread, in real
// time for play or driven from outside by a virtual clock in tests, and it can paint at once and let
// pending events run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "forms/timer.h"
#include "platform/clock.h"

namespace forms {

class Widget;

class EventLoop : public TimeSource {
 public:
  explicit EventLoop(platform::Clock& clock) : clock_(clock) {}

  std::int64_t NowMs() override { return clock_.NowMs(); }
  platform::Clock& Clock() { return clock_; }

  void AddTimer(Timer& timer);
  // Queues an input event; it runs at the next DoEvents, AdvanceBy or turn of the host's loop.
  void Post(std::function<void()> event);

  // Paints the window now (the host installs the painter; headless runs may have none).
  void Refresh();
  void SetPainter(std::function<void()> painter) { painter_ = std::move(painter); }
  // Paints this one widget now, as it stands; the rest of the window shows what it showed before until
  // the next whole paint. Without a painter for single widgets the whole window is painted.
  void Refresh(const Widget& widget);
  void SetWidgetPainter(std::function<void(const Widget&)> painter) { widgetPainter_ = std::move(painter); }
  // Lets the events pending at this moment run: the host's input first, then queued events and due ticks.
  void DoEvents();
  void SetInputPump(std::function<void()> pump) { pump_ = std::move(pump); }

  // Runs queued events and every timer tick that is due now, each once. Answers whether a tick ran that may
  // have changed what the window shows.
  bool RunPending();
  // Runs the events queued so far; one that an event queues in turn waits for the next round.
  void RunQueuedEvents();
  // Runs every timer tick that is due now, earliest first. Answers whether one of them may have changed what
  // the window shows.
  bool RunDueTimers();
  // When the next timer tick is due, if any timer is armed.
  std::optional<std::int64_t> NextDueMs() const;

  // Ends the loop: the program is over.
  void Quit() { quit_ = true; }
  bool Quitting() const { return quit_; }

 private:
  platform::Clock& clock_;
  std::vector<Timer*> timers_;
  std::deque<std::function<void()>> queue_;
  std::function<void()> painter_;
  std::function<void(const Widget&)> widgetPainter_;
  std::function<void()> pump_;
  bool quit_ = false;
};

}  // namespace forms
