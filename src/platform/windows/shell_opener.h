// Opens the game's shell targets with Windows' shell: the program registered for each.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell_opener.h"

namespace platform {

// ShellExecuteW with the "open" verb: web and mailto: addresses go as they are, the document as a file
// path. Nothing waits for the program the shell starts; the answer is the shell's (above 32 for success).
class WinShellOpener : public ShellOpener {
 public:
  int Open(std::string_view target) override;
};

// The wide text handed to the shell: an address with a scheme of two or more letters unchanged, anything
// else a file path made absolute from the current folder (so a bare file name still means the file
// next to the game, not one in the started program's folder).
std::wstring ShellTarget(std::string_view target);

}  // namespace platform
