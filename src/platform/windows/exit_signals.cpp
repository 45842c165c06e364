// Windows has none of the signals that end a POSIX program: a session ending or a task manager's
// request reaches the window as a close, which already cleans up. Nothing to catch, and the process's
// end speaks for itself.
#include "platform/exit_signals.h"

namespace platform {

ExitSignals::ExitSignals() = default;
ExitSignals::~ExitSignals() = default;
void ExitSignals::Catch() {}
int ExitSignals::Requested() { return 0; }

void AnnounceEnd(int) {}

}  // namespace platform
