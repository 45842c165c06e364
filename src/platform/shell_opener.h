// Hands a web address, a mail link or a document to the desktop's default program, without waiting.
#pragma once

#include <string_view>

namespace platform {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Returns at once; the answer is the desktop's and means nothing to the game.
  virtual int Open(std::string_view target) = 0;
};

}  // namespace platform
