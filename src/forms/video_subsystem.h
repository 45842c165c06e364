// SDL's video kept running while a window host lives, and the check that a display the player can see
// is there: without one the game ends with a line saying why instead of playing on where nobody sees it.
#pragma once

namespace forms {

// Starts SDL's video with the hints the window host relies on; SDL itself is started and ended by its
// owner. Throws std::runtime_error with a line for the player when there is no display to show a window
// on, also when SDL would fall back to drawing off screen without the player having named that driver.
class VideoSubsystem {
 public:
  VideoSubsystem();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

}  // namespace forms
