// The page's teardown needs no deadline: the page's program never ends a process of its own, and its
// sound and synthesizer wait for no thread.
#include "platform/teardown_deadline.h"

namespace platform {

void StartTeardownDeadline(int, TeardownClock::time_point) {}

void TeardownDone() {}

}  // namespace platform
