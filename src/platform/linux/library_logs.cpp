// GLib's log handlers pointed at the diagnostic log (both the classic handler that g_critical and the
// checks of g_return_if_fail go through, and the structured writer, and its print handlers), and ALSA's
// error handler too.
#include "platform/library_logs.h"

#include <dlfcn.h>
#include <glib.h>

#include <cstdarg>
#include <cstdio>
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

// ALSA prints a screenful when a machine has no sound card, as SDL tries its driver. SDL loads the
// library itself at run time, so its handler is set through the same library, loaded here and kept.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void OnAlsaError(const char*, int, const char* function, int, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Diagnose("ALSA: ", function ? function : "", ": ", text);
}

void RouteAlsaErrors() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(OnAlsaError);
}

// g_print and g_printerr, which the libraries under FluidSynth may call, write straight to the streams.
void OnPrint(const gchar* text) { Diagnose("GLib: ", text ? text : ""); }

}  // namespace

// Called once: GLib ends the program when its writer is set a second time.
void RouteHostLibraryLogsIntoDiagnosticLog() {
  g_log_set_default_handler(OnClassicMessage, nullptr);
  g_log_set_writer_func(OnStructuredMessage, nullptr, nullptr);
  g_set_print_handler(OnPrint);
  g_set_printerr_handler(OnPrint);
  RouteAlsaErrors();
}

}  // namespace platform
