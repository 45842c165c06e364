// The page's synthesizer and SDL write to the browser's console, not to a terminal: nothing to route.
#include "platform/library_logs.h"

namespace platform {

void RouteLibraryLogsIntoDiagnosticLog() {}

}  // namespace platform
