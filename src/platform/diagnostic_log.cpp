// The diagnostic log's switch and its one output, shared by every thread.
#include "platform/diagnostic_log.h"

#include <algorithm>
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

// The length of the well-formed UTF-8 character that starts the text, or 0 when it starts with a byte
// that begins none.
std::size_t CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // No overlong forms and no surrogates.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  if (length == 0 || text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

// Control characters (from a path, a variable, a library's message) shown as \xNN, so that none reaches
// the terminal as a command: the C0 ones with tabs and line ends, DEL, the C1 ones (U+0080 to U+009F),
// and every byte that is not part of a well-formed UTF-8 character, which a terminal may read as one of
// them. Each line stays one line of plain text.
}  // namespace

std::string EscapeControlCharacters(std::string_view line) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(line.size());
  const auto escape = [&](unsigned char byte) {
    text += "\\x";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  };
  while (!line.empty()) {
    const auto byte = static_cast<unsigned char>(line.front());
    if (byte >= 0x20 && byte < 0x7f) {
      text += line.front();
      line.remove_prefix(1);
      continue;
    }
    const std::size_t length = byte < 0x80 ? 0 : CharacterLength(line);
    const bool control = length == 2 && byte == 0xc2 && static_cast<unsigned char>(line[1]) < 0xa0;
    const std::size_t taken = std::max<std::size_t>(length, 1);
    if (length == 0 || control) {
      for (std::size_t i = 0; i < taken; ++i) escape(static_cast<unsigned char>(line[i]));
    } else {
      text += line.substr(0, length);
    }
    line.remove_prefix(taken);
  }
  return text;
}

namespace {

// One line, prefixed and escaped, to the test's sink or to standard error.
void Write(std::string_view line) noexcept {
  // Library messages arrive with their own line ends.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // A line is said whole or not at all: one that cannot be built (no memory) is dropped, never thrown
  // at the library that called with it.
  try {
    const std::string text = "brimmock: " + EscapeControlCharacters(line) + "\n";
    const std::lock_guard lock(outputLock);
    if (Sink()) {
      Sink()(text);
    } else {
      WriteToStandardError(text);
    }
  } catch (...) {
  }
}

}  // namespace

void DiagnosticLog::Enable(bool on) { enabled = on; }

bool DiagnosticLog::Enabled() { return enabled; }

void DiagnosticLog::RedirectTo(std::function<void(std::string_view)> sink) {
  const std::lock_guard lock(outputLock);
  Sink() = std::move(sink);
}

void DiagnosticLog::Say(std::string_view line) noexcept {
  if (enabled) Write(line);
}

void DiagnosticLog::Tell(std::string_view line) noexcept { Write(line); }

bool DiagnosticLog::Requested() {
  const char* variable = std::getenv("BRIMMOCK_LOG");
  return variable && *variable && std::string_view(variable) != "0";
}

}  // namespace platform
