// Opens the game's shell targets in the browser: addresses as a link on the page would, and the game's
// own files (which live only in the page's memory) as plain text in a new tab.
#pragma once

#include <string_view>

#include "platform/shell_opener.h"

namespace platform {

// A web address opens in a new tab and a mailto: link goes to the browser's mail handler, as when such
// a link is clicked; a file path is read from the in-memory file system and shown from a Blob address.
// Any other scheme, or a file that cannot be read, opens nothing. Answers 0 when something was opened.
class WebShellOpener : public ShellOpener {
 public:
  int Open(std::string_view target) override;
};

}  // namespace platform
