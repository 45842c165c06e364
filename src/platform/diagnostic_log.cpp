// The diagnostic log's switch and its one output, shared by every thread.
#include "platform/diagnostic_log.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/standard_streams.h"

namespace platform {
namespace {

std::atomic<bool> enabled = false;
std::mutex outputLock;
std::function<void(std::string_view)>& Sink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

// Control characters (from a path, a library's message) shown as \xNN, so that none reaches the terminal
// as a command; tabs included, so every line is one line of plain text.
std::string Escaped(std::string_view line) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(line.size());
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      text += "\\x";
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xf];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void DiagnosticLog::Enable(bool on) { enabled = on; }

bool DiagnosticLog::Enabled() { return enabled; }

void DiagnosticLog::RedirectTo(std::function<void(std::string_view)> sink) {
  const std::lock_guard lock(outputLock);
  Sink() = std::move(sink);
}

void DiagnosticLog::Say(std::string_view line) noexcept {
  if (!enabled) return;
  // Library messages arrive with their own line ends.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // A line is said whole or not at all: one that cannot be built (no memory) is dropped, never thrown
  // at the library that called with it.
  try {
    const std::string text = "brimmock: " + Escaped(line) + "\n";
    const std::lock_guard lock(outputLock);
    if (Sink()) {
      Sink()(text);
    } else {
      WriteToStandardError(text);
    }
  } catch (...) {
  }
}

bool DiagnosticLog::Requested() {
  const char* variable = std::getenv("BRIMMOCK_LOG");
  return variable && *variable && std::string_view(variable) != "0";
}

}  // namespace platform
