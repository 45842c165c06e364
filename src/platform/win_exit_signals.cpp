// Windows has none of the signals that end a POSIX program: a session ending or a task manager's
// request reaches the window as a close, which already cleans up. Nothing to catch.
#include "platform/exit_signals.h"

namespace platform {

ExitSignals::ExitSignals() = default;
ExitSignals::~ExitSignals() = default;
void ExitSignals::Catch() {}
int ExitSignals::Requested() { return 0; }

}  // namespace platform
