// The whole-game fixture: a private temporary directory and the headless game.
#include "support/game_harness.h"

namespace testing_support {

GameHarness::GameHarness(platform::Random* randomSource) : testkit::HeadlessGame(randomSource) {
  loop.SetPainter([this] { paintedHeights.push_back(form.Height); });
}

std::vector<std::string> GameHarness::OpenedFiles() const {
  std::vector<std::string> files;
  for (const std::string& command : sequencer.commands) {
    if (command.rfind("open \"", 0) != 0) continue;
    const std::size_t end = command.rfind('"');
    files.push_back(command.substr(6, end - 6));
  }
  return files;
}

}  // namespace testing_support
