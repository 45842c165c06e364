// The event loop owns time: it runs input events and timer ticks on the one window thread, in real
// time for play or driven from outside by a virtual clock in tests, and it can paint at once and let
// pending events run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/timer.h"
#include "platform/clock.h"

namespace forms {

class Widget;

// What the loop can run that a replay gives again: a timer's tick, or an input of the player's. Held is no
// run of the loop's but the answer a tick's handler got from outside the game: its work waited (the voice
// was still speaking), which a replay, with no voice, must give the handler again at the same tick.
enum class DispatchKind { Tick, Click, Close, End, Held };

// One thing the loop ran, as a recorder hears of it and a replay gives it again.
struct Dispatch {
  DispatchKind Kind = DispatchKind::Tick;
  // The timer's name for a tick, the widget's for a click; empty for a close, an end or a hold.
  std::string Name;
  // The loop's clock when it ran.
  std::int64_t AtMs = 0;
  // Where it ran: 0 in the loop's own round, n inside the nth letting-events-run of the run (DoEvents
  // calls are counted from 1). Handlers let events run at the same moments whenever they get the same
  // events, so this places an input exactly although the clock of the recording drifted.
  std::uint32_t Within = 0;
  bool operator==(const Dispatch&) const = default;
};

// A replay in place of the player and the timers: the loop asks it what ran where, and hands it the
// player's request to stop.
class DispatchScript {
 public:
  virtual ~DispatchScript() = default;
  // Runs what the recording ran inside this letting-events-run (its number, from 1).
  virtual void RunWithin(std::uint32_t letting) = 0;
  // Runs what the recording ran in the loop's own rounds and is due by now. Answers whether anything ran.
  virtual bool RunDue() = 0;
  // When the next of the loop's own rounds is due, if any is left.
  virtual std::optional<std::int64_t> NextDueMs() const = 0;
  // The player closed the window or pressed Escape: the replay stops.
  virtual void Stop() = 0;
};

class EventLoop : public TimeSource {
 public:
  explicit EventLoop(platform::Clock& clock) : clock_(clock) {}

  std::int64_t NowMs() override { return clock_.NowMs(); }
  platform::Clock& Clock() { return clock_; }

  void AddTimer(Timer& timer);
  // Queues an event; it runs at the next DoEvents, AdvanceBy or turn of the host's loop.
  void Post(std::function<void()> event);
  // Queues one of the player's inputs, named for a recorder (a click names its widget).
  void PostInput(DispatchKind kind, std::string name, std::function<void()> run);
  // Hears of every input and tick as it runs.
  void SetDispatchListener(std::function<void(const Dispatch&)> listener) { listener_ = std::move(listener); }
  // Takes the inputs and ticks from a replay from now on: the player's inputs are dropped, but a close or
  // an end stops the replay. Null gives the loop back to the player and the timers.
  void Follow(DispatchScript* script) { script_ = script; }
  // How many times events were let run so far, and which letting-events-run is running now (0: none).
  std::uint32_t EventsLetRun() const { return lettings_; }
  std::uint32_t Within() const { return within_; }
  // The timer of this name that the loop runs, or null.
  Timer* FindTimer(const std::string& name) const;
  // Runs the timer's tick now, as when it falls due. Answers whether it may have changed what the window shows.
  bool FireTimer(Timer& timer);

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
  struct Queued {
    std::optional<Dispatch> input;
    std::function<void()> run;
  };

  platform::Clock& clock_;
  std::vector<Timer*> timers_;
  std::deque<Queued> queue_;
  std::function<void(const Dispatch&)> listener_;
  DispatchScript* script_ = nullptr;
  std::uint32_t lettings_ = 0;
  std::uint32_t within_ = 0;
  std::function<void()> painter_;
  std::function<void(const Widget&)> widgetPainter_;
  std::function<void()> pump_;
  bool quit_ = false;
};

}  // namespace forms
