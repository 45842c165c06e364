// The sound device through SDL2_mixer, opened apart from video, resting while silent; the WAV cue
// player over it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/audio_rest.h"
#include "platform/sdl_handles.h"
#include "platform/wav_player.h"

namespace platform {

// Opens the default sound device at 44100 Hz, 16-bit stereo. Without a sound device the game runs on
// silently: HasDevice() answers false and everything that plays becomes silence.
//
// A running device wakes the program for every buffer even when it only plays silence, so once neither
// music nor a cue has sounded for a while the device is closed, and the next sound opens it again before
// its first sample: it starts whole, out of silence. A thread of its own closes it when the quiet is due.
class SdlAudio {
 public:
  using MusicRenderer = void (*)(void* data, std::uint8_t* stream, int length);
  static constexpr std::chrono::milliseconds kQuietBeforeRest{1000};

  // Without a quiet before rest the device stays open for good, for a host that rests its sound its own way.
  // A host whose first screen must not wait for the device asks for it later, by Open.
  enum class Opening { AtOnce, Later };
  explicit SdlAudio(std::optional<std::chrono::milliseconds> quietBeforeRest = kQuietBeforeRest,
                    Opening opening = Opening::AtOnce);
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  // Opens the device once, when it was left for later; answers HasDevice().
  bool Open();
  // A device opened at start, or by Open; it may be resting now.
  bool HasDevice() const { return frequency_ != 0; }
  // The device's sample rate, the same after every rest; the synthesizer renders at this rate.
  int Frequency() const { return frequency_; }
  // Whether the device is open at this moment.
  bool Awake() const;

  // The music's renderer, called on the device's thread to fill each buffer before the cues are mixed
  // in, kept across rests; nullptr takes it away, and returns once no buffer is being rendered.
  void SetMusicRenderer(MusicRenderer renderer, void* data);
  // The music sounds from MusicStarts until MusicStops and keeps the device awake meanwhile. MusicStarts
  // answers false when the device could not be woken.
  bool MusicStarts();
  void MusicStops();
  // Plays a WAV image on the cue channel, cutting off the cue still playing; silence when it cannot.
  void PlayCue(std::span<const std::uint8_t> wavImage);
  void StopCue();

 private:
  using Clock = std::chrono::steady_clock;
  std::int64_t Now() const;
  // With the lock held: open the mixer at the device's first rate, or close it.
  bool OpenDevice();
  void CloseDevice();
  bool WakeIfResting(bool resting);
  void KeepRests();

  const std::optional<std::chrono::milliseconds> quietBeforeRest_;
  int frequency_ = 0;
  bool subsystem_ = false;
  bool tried_ = false;
  bool open_ = false;
  const Clock::time_point epoch_ = Clock::now();
  // Guards the mixer, the rest decision and what follows between the window's thread and the rest thread.
  mutable std::mutex lock_;
  std::condition_variable changed_;
  AudioRest rest_;
  bool stopping_ = false;
  MusicRenderer renderer_ = nullptr;
  void* rendererData_ = nullptr;
  // The mixer reads the cue's decoded samples while it plays, so the chunk lives until the next cue.
  ChunkPtr cue_;
  std::thread restKeeper_;
};

// Plays each cue on one mixer channel of its own, so a new cue cuts off the one still playing.
class SdlWavPlayer : public WavPlayer {
 public:
  explicit SdlWavPlayer(SdlAudio& audio) : audio_(audio) {}
  SdlWavPlayer(const SdlWavPlayer&) = delete;
  SdlWavPlayer& operator=(const SdlWavPlayer&) = delete;
  ~SdlWavPlayer() override { audio_.StopCue(); }

  void Play(std::span<const std::uint8_t> wavImage) override { audio_.PlayCue(wavImage); }

 private:
  SdlAudio& audio_;
};

}  // namespace platform
