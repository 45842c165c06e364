// On Windows the sound goes through the system's own services, which print nothing: nothing to route.
#include "platform/library_logs.h"

namespace platform {

void RouteLibraryLogsIntoDiagnosticLog() {}

}  // namespace platform
