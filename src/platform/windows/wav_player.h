// Plays the sound cues with Windows' sndPlaySound, straight from their WAV images in memory.
#pragma once

#include "platform/wav_player.h"

namespace platform {

// sndPlaySound with SND_MEMORY | SND_ASYNC | SND_NODEFAULT: returns at once, a new cue cuts off the one
// playing, and an image that cannot be played gives silence rather than the system's default sound.
// Windows reads the image while it plays, so the caller keeps it alive (the game's cues live in the
// program for the whole run).
class SndWavPlayer : public WavPlayer {
 public:
  SndWavPlayer() = default;
  SndWavPlayer(const SndWavPlayer&) = delete;
  SndWavPlayer& operator=(const SndWavPlayer&) = delete;
  // Stops the cue still playing, before the images it reads can go away.
  ~SndWavPlayer() override;

  void Play(std::span<const std::uint8_t> wavImage) override { Start(wavImage); }
  // Play, telling whether Windows took the image (the game itself never asks).
  bool Start(std::span<const std::uint8_t> wavImage);
};

}  // namespace platform
