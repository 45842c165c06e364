// The whole game headless for one test, with a private TEMP of its own.
#pragma once

#include <string>
#include <vector>

#include "testkit/headless_game.h"
#include "testkit/scratch_dir.h"

namespace testing_support {

// The private TEMP comes first, so that it outlives the game and its files.
class GameHarness : public testkit::PrivateTemp, public testkit::HeadlessGame {
 public:
  explicit GameHarness(platform::Random* randomSource = nullptr);

  // The sequencer's "open" commands, reduced to the file each one names.
  std::vector<std::string> OpenedFiles() const;

  // The window's height at every repaint.
  std::vector<int> paintedHeights;
};

}  // namespace testing_support
