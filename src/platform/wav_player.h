// Plays a WAV file image from memory without waiting, the way the game's sound cues need it.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

class WavPlayer {
 public:
  virtual ~WavPlayer() = default;
  // Starts the sound at once and returns; a sound still playing is cut off. The bytes must stay
  // alive while the sound plays. A sound that cannot be played gives silence, never an error.
  virtual void Play(std::span<const std::uint8_t> wavImage) = 0;
};

}  // namespace platform
