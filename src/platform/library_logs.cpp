// SDL's log output pointed at the diagnostic log on every platform: SDL writes its own lines to standard
// error (the disk sound driver's warning, each time the device opens), where a full pipe would hold up
// the thread that opens the sound device.
#include "platform/library_logs.h"

#include <SDL.h>

#include <mutex>

#include "platform/diagnostic_log.h"

namespace platform {
namespace {

const char* PriorityName(SDL_LogPriority priority) {
  switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE:
      return "VERBOSE";
    case SDL_LOG_PRIORITY_DEBUG:
      return "DEBUG";
    case SDL_LOG_PRIORITY_INFO:
      return "INFO";
    case SDL_LOG_PRIORITY_WARN:
      return "WARN";
    case SDL_LOG_PRIORITY_ERROR:
      return "ERROR";
    default:
      return "CRITICAL";
  }
}

void OnSdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
  Diagnose("SDL ", PriorityName(priority), ": ", message ? message : "");
}

}  // namespace

void RouteLibraryLogsIntoDiagnosticLog() {
  static std::once_flag routed;
  std::call_once(routed, [] {
    SDL_LogSetOutputFunction(OnSdlMessage, nullptr);
    RouteHostLibraryLogsIntoDiagnosticLog();
  });
}

}  // namespace platform
