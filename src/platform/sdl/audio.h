// The sound device through SDL's own audio, opened apart from video, resting while silent; the music
// rendered into its buffers and the WAV cues mixed on top, and the WAV cue player over it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio_rest.h"
#include "platform/wav_player.h"

struct SDL_Thread;

namespace platform {

// Opens the default sound device at 44100 Hz, 16-bit stereo. Without a sound device the game runs on
// silently: HasDevice() answers false and everything that plays becomes silence.
//
// A running device wakes the program for every buffer even when it only plays silence, so once neither
// music nor a cue has sounded for a while the device is closed, and the next sound opens it again before
// its first sample: it starts whole, out of silence. A thread of its own closes it when the quiet is due.
class SdlAudio {
 public:
  // Fills a buffer of the device's format with music; called on the device's thread.
  using MusicRenderer = void (*)(void* data, std::uint8_t* stream, int length);
  // Hears of every buffer once it is mixed, with its length in frames and whether a cue sounded in it;
  // called on the device's thread.
  using MixWatcher = void (*)(void* data, int frames, bool cueSounded);
  static constexpr std::chrono::milliseconds kQuietBeforeRest{1000};

  // Without a quiet before rest the device stays open for good, for a host that rests its sound its own way.
  // Opening a device can take milliseconds that the first screen should not wait for: the device may
  // open on the thread that lets it rest while the window opens, or be left for the host to ask for by Open.
  enum class Opening { AtOnce, InBackground, Later };
  explicit SdlAudio(std::optional<std::chrono::milliseconds> quietBeforeRest = kQuietBeforeRest,
                    Opening opening = Opening::AtOnce);
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  // Opens the device once, when it was left for later; answers HasDevice().
  bool Open();
  // A device opened at start, in the background or by Open; it may be resting now. While the device
  // opens in the background this waits for it, so what asks never takes a device still opening for none.
  bool HasDevice() const;
  // The device's sample rate, the same after every rest; the synthesizer renders at this rate.
  int Frequency() const;
  // Whether the device is open at this moment.
  bool Awake() const;

  // The music's renderer, called on the device's thread to fill each buffer before the cues are mixed
  // in, kept across rests; nullptr takes it away, and returns once no buffer is being rendered.
  void SetMusicRenderer(MusicRenderer renderer, void* data);
  // The watcher of every mixed buffer, kept across rests; nullptr takes it away, as above.
  void SetMixWatcher(MixWatcher watcher, void* data);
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
  // Opens the device at its first rate and says so; the opening, wherever it runs, ends here.
  bool OpenFirst();
  // With the lock held: open the device at the first rate, or close it.
  bool OpenDevice();
  void CloseDevice();
  bool WakeIfResting(bool resting);
  // Starts the thread that opens the device when asked to and lets it rest; answers whether it runs.
  bool StartSoundThread(bool opens);
  static int RunSoundThread(void* self);
  void KeepRests();
  // Runs `change` on what the device's thread reads, between two of its buffers.
  template <typename Change>
  void BetweenBuffers(Change change);
  static void Fill(void* self, std::uint8_t* stream, int length);

  const std::optional<std::chrono::milliseconds> quietBeforeRest_;
  bool subsystem_ = false;
  const Clock::time_point epoch_ = Clock::now();
  // Guards the device, the rest decision and what follows between the window's thread and the rest thread.
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  int frequency_ = 0;
  bool tried_ = false;
  bool opening_ = false;
  std::uint32_t device_ = 0;
  AudioRest rest_;
  bool stopping_ = false;
  // What the device's thread reads; changed only while no buffer is being filled.
  MusicRenderer renderer_ = nullptr;
  void* rendererData_ = nullptr;
  MixWatcher watcher_ = nullptr;
  void* watcherData_ = nullptr;
  // The cue in the device's own format, and how much of it has been played.
  std::vector<std::uint8_t> cue_;
  std::size_t cuePlayed_ = 0;
  // SDL keeps an error text for every thread that calls it and frees it only for the threads it started
  // itself: the thread that opens the device and lets it rest is one of SDL's.
  SDL_Thread* soundThread_ = nullptr;
  bool threadOpens_ = false;
};

// Plays each cue on the cue channel, so a new cue cuts off the one still playing.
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
