// The whole-game fixture: a private temporary directory and the game on recording doubles.
#include "support/game_harness.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace testing_support {

ScopedTempEnvironment::ScopedTempEnvironment() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brimmock-test-XXXXXX").string();
  dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? value : "");
    if (value) unsetenv(name);
  }
  setenv("TEMP", dir_.c_str(), 1);
}

ScopedTempEnvironment::~ScopedTempEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

void QueueOrderlyPatternDraws(platform::ScriptedRandom& random) {
  for (int level = 1; level <= 5; ++level) {
    const int fragments = level <= 3 ? 4 : 5;
    for (int i = 0; i < fragments; ++i) random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    random.Queue(0.0f);
  }
}

GameHarness::GameHarness() {
  loop.SetPainter([this] { paintedHeights.push_back(form.Height); });
}

void GameHarness::StartProgram() {
  form.Load();
  QueueOrderlyPatternDraws(random);
  loop.AdvanceBy(100);
}

bool GameHarness::WaitForPlayersTurn(int maxMs) {
  for (int ms = 0; ms < maxMs && game.Match.TurnState != 1; ms += 10) loop.AdvanceBy(10);
  return game.Match.TurnState == 1;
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
