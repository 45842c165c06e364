// The sound device, opened once through SDL2_mixer apart from video, and the WAV cue player over it.
#pragma once

#include <memory>

#include "platform/sdl_handles.h"
#include "platform/wav_player.h"

namespace platform {

// Opens the default sound device at 44100 Hz, 16-bit stereo. Without a sound device the game runs on
// silently: IsOpen() answers false and everything that plays becomes silence.
class SdlAudio {
 public:
  SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  bool IsOpen() const { return open_; }
  // The device's sample rate; the synthesizer renders at this rate.
  int Frequency() const { return frequency_; }

 private:
  bool subsystem_ = false;
  bool open_ = false;
  int frequency_ = 0;
};

// Plays each cue on one mixer channel of its own, so a new cue cuts off the one still playing.
class SdlWavPlayer : public WavPlayer {
 public:
  explicit SdlWavPlayer(SdlAudio& audio) : audio_(audio) {}
  SdlWavPlayer(const SdlWavPlayer&) = delete;
  SdlWavPlayer& operator=(const SdlWavPlayer&) = delete;
  ~SdlWavPlayer() override;

  void Play(std::span<const std::uint8_t> wavImage) override;

 private:
  SdlAudio& audio_;
  // The mixer reads the cue's decoded samples while it plays, so the chunk lives until the next cue.
  ChunkPtr playing_;
};

}  // namespace platform
