// The whole game headless for one test, with a private TEMP of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/headless_game.h"
#include "support/media_helpers.h"

namespace testing_support {

// A private TEMP for one test, the only candidate the game finds; the environment is restored after.
class ScopedTempEnvironment {
 public:
  const std::string& Dir() const { return dir_.Path(); }

 private:
  media_test::ScratchDir dir_;
  media_test::ScopedEnv temp_{"TEMP", dir_.Path()};
  media_test::ScopedEnv tmp_{"TMP", std::nullopt};
  media_test::ScopedEnv tmpdir_{"TMPDIR", std::nullopt};
};

using shell::QueueOrderlyPatternDraws;

// The private TEMP comes first, so that it outlives the game and its files.
class GameHarness : public ScopedTempEnvironment, public shell::HeadlessGame {
 public:
  explicit GameHarness(platform::Random* randomSource = nullptr);

  // The sequencer's "open" commands, reduced to the file each one names.
  std::vector<std::string> OpenedFiles() const;

  // The window's height at every repaint.
  std::vector<int> paintedHeights;
};

}  // namespace testing_support
