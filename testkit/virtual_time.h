// Virtual time for running whole games at once: a clock that moves only when told to, and an event loop
// that this clock drives from outside, tick by tick.
#pragma once

#include <cstdint>

#include "forms/event_loop.h"
#include "platform/virtual_clock.h"

namespace testkit {

// The clock that the program's replays run on too.
using VirtualClock = platform::VirtualClock;

// The toolkit's event loop on a virtual clock.
class VirtualLoop : public forms::EventLoop {
 public:
  explicit VirtualLoop(VirtualClock& clock) : forms::EventLoop(clock), clock_(clock) {}

  // Moves the clock forward by this much, running each tick when it falls due, in order, each handler to
  // its end (a handler's own pauses move the clock further), and the events queued meanwhile.
  void AdvanceBy(std::int64_t ms);

 private:
  VirtualClock& clock_;
};

}  // namespace testkit
