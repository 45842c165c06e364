// Hands a web address, a mail link or a document to the desktop's default program, without waiting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Returns at once; the answer is the desktop's and means nothing to the game.
  virtual int Open(std::string_view target) = 0;
};

// Remembers the targets, for tests.
class RecordingShellOpener : public ShellOpener {
 public:
  int Open(std::string_view target) override {
    targets.emplace_back(target);
    return 0;
  }
  std::vector<std::string> targets;
};

}  // namespace platform
