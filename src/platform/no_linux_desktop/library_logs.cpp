// No host library of its own printing to a terminal: the page's write to the browser's console, and
// Windows' services print nothing. SDL's own lines are routed on every platform.
#include "platform/library_logs.h"

namespace platform {

void RouteHostLibraryLogsIntoDiagnosticLog() {}

}  // namespace platform
