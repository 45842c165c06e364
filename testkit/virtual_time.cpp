// Moving virtual time.
#include "testkit/virtual_time.h"

#include <optional>

namespace testkit {

// Jumps from one due time to the next, running queued events before each lookup, until nothing
// more is due by the target or the loop quits.
void VirtualLoop::AdvanceBy(std::int64_t ms) {
  const std::int64_t target = clock_.NowMs() + ms;
  while (true) {
    RunQueuedEvents();
    if (Quitting()) break;
    const std::optional<std::int64_t> next = NextDueMs();
    if (!next || *next > target) break;
    if (*next > clock_.NowMs()) clock_.SetNowMs(*next);
    RunDueTimers();
  }
  // A handler's pauses may have passed the target already; the clock is not set back.
  if (clock_.NowMs() < target) clock_.SetNowMs(target);
}

}  // namespace testkit
