// Reading the desktop's font density out of its X resources.
#include "platform/desktop_dpi.h"

#include <cstdlib>
#include <string>

namespace platform {

std::optional<float> XftDpiOf(std::string_view resources) {
  constexpr std::string_view name = "Xft.dpi:";
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    // With no final newline, end + 1 would wrap to 0 and the last line could be read forever.
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    if (line.substr(0, name.size()) != name) continue;
    // strtof needs a terminated string and skips the leading tab itself; the copy also stops it at
    // the line's end.
    const std::string value(line.substr(name.size()));
    char* after = nullptr;
    const float dpi = std::strtof(value.c_str(), &after);
    // A missing number, zero or a negative is passed over, so a later line may still answer.
    if (after != value.c_str() && dpi > 0) return dpi;
  }
  return std::nullopt;
}

}  // namespace platform
