// GLib's log handlers pointed at the diagnostic log: both the classic handler that g_critical and the
// checks of g_return_if_fail go through, and the structured writer.
#include "platform/library_logs.h"

#include <glib.h>

#include <mutex>
#include <string>

#include "platform/diagnostic_log.h"

namespace platform {
namespace {

const char* LevelName(GLogLevelFlags level) {
  if (level & G_LOG_LEVEL_ERROR) return "ERROR";
  if (level & G_LOG_LEVEL_CRITICAL) return "CRITICAL";
  if (level & G_LOG_LEVEL_WARNING) return "WARNING";
  if (level & G_LOG_LEVEL_MESSAGE) return "Message";
  if (level & G_LOG_LEVEL_INFO) return "INFO";
  return "DEBUG";
}

void Say(const char* domain, GLogLevelFlags level, const char* message) {
  Diagnose(domain && *domain ? domain : "GLib", " ", LevelName(level), ": ", message ? message : "");
}

void OnClassicMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  Say(domain, level, message);
}

GLogWriterOutput OnStructuredMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  const char* domain = nullptr;
  const char* message = nullptr;
  for (gsize i = 0; i < count; ++i) {
    const std::string_view key = fields[i].key;
    // Text fields carry a length of -1; others are not text.
    if (fields[i].length != -1) continue;
    if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
    if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
  }
  Say(domain, level, message);
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void RouteLibraryLogsIntoDiagnosticLog() {
  // GLib ends the program when its writer is set a second time.
  static std::once_flag routed;
  std::call_once(routed, [] {
    g_log_set_default_handler(OnClassicMessage, nullptr);
    g_log_set_writer_func(OnStructuredMessage, nullptr, nullptr);
  });
}

}  // namespace platform
