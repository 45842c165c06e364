// The opt-in diagnostic log: lines on what the program uses and why a sound, the music or a file is
// missing, silent unless the player asks for it (BRIMMOCK_LOG=1 or --verbose).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class DiagnosticLog {
 public:
  // Lines go to standard error once enabled; until then every line is dropped.
  static void Enable(bool on);
  static bool Enabled();
  // Where lines go instead of standard error, for tests; an empty function puts standard error back.
  static void RedirectTo(std::function<void(std::string_view)> sink);
  // Says one line, prefixed with the program's name, control characters escaped. Safe from any thread,
  // and from a callback of a C library: it never throws, and never waits for a slow or full standard
  // error, whose lines it drops instead.
  static void Say(std::string_view line) noexcept;
  // Says one line as Say does, whether or not the log is on: for what the player must be told, such as
  // why the window cannot open.
  static void Tell(std::string_view line) noexcept;

  // Whether the environment asks for the log: BRIMMOCK_LOG set to anything but empty or "0". The
  // command line's --verbose asks for it too.
  static bool Requested();
};

// The text with its control characters shown as \xNN (the C0 ones, DEL, the C1 ones and every byte of no
// well-formed UTF-8 character), as every line of the program shows them.
std::string EscapeControlCharacters(std::string_view text);

// Says the pieces (texts and whole numbers) as one line, only when the log is on, so building the line
// costs nothing otherwise. A line that cannot be built (no memory) is dropped: C libraries call this.
template <typename... Pieces>
void Diagnose(const Pieces&... pieces) noexcept {
  if (!DiagnosticLog::Enabled()) return;
  try {
    std::string line;
    const auto append = [&line](const auto& piece) {
      if constexpr (std::is_integral_v<std::decay_t<decltype(piece)>>) {
        line += std::to_string(piece);
      } else {
        line += std::string_view(piece);
      }
    };
    (append(pieces), ...);
    DiagnosticLog::Say(line);
  } catch (...) {
  }
}

}  // namespace platform
