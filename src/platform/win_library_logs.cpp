// On Windows the sound goes through the system's own services, which print nothing: nothing to route.
// The C runtime, though, holds standard error back in a buffer whenever it is a file or a pipe (always,
// for a windowed program) until the program ends, so a log line would wait for the exit or be lost with
// a killed program: unbuffered, each line leaves as it is said.
#include <cstdio>

#include "platform/library_logs.h"

namespace platform {

void RouteLibraryLogsIntoDiagnosticLog() { std::setvbuf(stderr, nullptr, _IONBF, 0); }

}  // namespace platform
