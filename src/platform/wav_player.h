// Plays a WAV file image from memory without waiting, the way the game's sound cues need it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class WavPlayer {
 public:
  virtual ~WavPlayer() = default;
  // Starts the sound at once and returns; a sound still playing is cut off. The bytes must stay
  // alive while the sound plays. A sound that cannot be played gives silence, never an error.
  virtual void Play(std::span<const std::uint8_t> wavImage) = 0;
};

// Remembers what it was asked to play, for tests.
class RecordingWavPlayer : public WavPlayer {
 public:
  void Play(std::span<const std::uint8_t> wavImage) override { played.push_back(wavImage); }
  std::vector<std::span<const std::uint8_t>> played;
};

}  // namespace platform
