// Opens the game's shell targets with the desktop's default program through xdg-open.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell_opener.h"

namespace platform {

// Web and mailto: addresses go to the desktop as they are; a file path goes as a file:// URL. No shell
// command line is built and the window never waits for the program that opens the target: xdg-open's
// answer is awaited on a thread of its own, and a failure (no xdg-open, no program for the target) is
// told in the diagnostic log, since the window itself shows nothing, as the classic game did. Open
// answers 0 when xdg-open started.
class XdgShellOpener : public ShellOpener {
 public:
  int Open(std::string_view target) override;
};

// The URL handed over for a target: an address with a scheme unchanged, a file path (relative ones
// taken from the current directory) as file:// with every byte but the unreserved ones and "/"
// percent-escaped.
std::string ShellUrl(std::string_view target);

}  // namespace platform
