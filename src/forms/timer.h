// A window timer: an interval in milliseconds and an enabled flag; it ticks on the window's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// Where a timer reads the time when its count restarts; the event loop is one.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual std::int64_t NowMs() = 0;
};

class Timer {
 public:
  explicit Timer(std::string name) : Name(std::move(name)) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Setting the interval, or enabling the timer, starts its count afresh; an interval of 0 never ticks.
  void SetInterval(int ms);
  int Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Whether the timer ticks at all (enabled, with an interval, on a loop), and when its next tick falls due.
  bool Armed() const { return enabled_ && interval_ > 0 && source_ != nullptr; }
  std::int64_t DueMs() const { return dueMs_; }
  // Called by the event loop: books the next tick after this one and runs the handler. Answers whether the
  // tick may have changed what the window shows.
  bool Fire(std::int64_t nowMs);
  bool Running() const { return running_; }
  // Called by the handler during its tick when the tick changed nothing the window shows, so that the window
  // is not drawn again for it.
  void ChangedNothing() { changedSomething_ = false; }

  void AttachTo(TimeSource& source);

  std::string Name;
  std::function<void()> Tick;

 private:
  void Restart();

  TimeSource* source_ = nullptr;
  int interval_ = 0;
  bool enabled_ = true;
  bool running_ = false;
  bool changedSomething_ = true;
  std::int64_t dueMs_ = 0;
};

}  // namespace forms
