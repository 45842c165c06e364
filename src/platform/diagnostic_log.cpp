// The diagnostic log's switch and its one output, shared by every thread.
#include "platform/diagnostic_log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> enabled = false;
std::mutex outputLock;
std::function<void(std::string_view)>& Sink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

}  // namespace

void DiagnosticLog::Enable(bool on) { enabled = on; }

bool DiagnosticLog::Enabled() { return enabled; }

void DiagnosticLog::RedirectTo(std::function<void(std::string_view)> sink) {
  const std::lock_guard lock(outputLock);
  Sink() = std::move(sink);
}

void DiagnosticLog::Say(std::string_view line) {
  if (!enabled) return;
  // Library messages arrive with their own line ends.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::string text = "brimmock: " + std::string(line) + "\n";
  const std::lock_guard lock(outputLock);
  if (Sink()) {
    Sink()(text);
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

bool DiagnosticLog::Requested(int argc, const char* const* argv) {
  const char* variable = std::getenv("BRIMMOCK_LOG");
  if (variable && *variable && std::string_view(variable) != "0") return true;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--verbose") return true;
  }
  return false;
}

}  // namespace platform
