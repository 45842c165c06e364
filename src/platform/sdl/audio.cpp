// Opening the sound device, letting it rest while silent and playing WAV cues from memory, through SDL2_mixer.
#include "platform/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/diagnostic_log.h"

namespace platform {
namespace {

constexpr int kCueChannel = 0;
// About 23 ms per buffer: short enough that a cue starts with its click.
constexpr int kBufferFrames = 1024;
constexpr int kBytesPerFrame = 4;  // 16-bit stereo, kept fixed

std::string DriverName() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "none";
}

}  // namespace

void SdlDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

SdlAudio::SdlAudio(std::optional<std::chrono::milliseconds> quietBeforeRest, Opening opening)
    : quietBeforeRest_(quietBeforeRest), rest_(quietBeforeRest.value_or(kQuietBeforeRest).count(), 0) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Diagnose("sound: no sound system (", SDL_GetError(), "): the game plays silently");
    return;
  }
  subsystem_ = true;
  if (opening == Opening::AtOnce) Open();
}

bool SdlAudio::Open() {
  if (!subsystem_ || tried_) return HasDevice();
  tried_ = true;
  {
    const std::lock_guard lock(lock_);
    if (!OpenDevice()) return false;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency_, &format, &channels);
  }
  if (!quietBeforeRest_) {
    Diagnose("sound: the default device of the ", DriverName(), " driver, ", frequency_, " Hz");
    return true;
  }
  Diagnose("sound: the default device of the ", DriverName(), " driver, ", frequency_, " Hz; it rests after ",
           quietBeforeRest_->count(), " ms without a sound");
  restKeeper_ = std::thread([this] { KeepRests(); });
  return true;
}

SdlAudio::~SdlAudio() {
  {
    const std::lock_guard lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (restKeeper_.joinable()) restKeeper_.join();
  if (open_) CloseDevice();
  cue_.reset();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlAudio::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
}

bool SdlAudio::OpenDevice() {
  // The first opening may take the device's own rate; every later one asks for that rate exactly, so the
  // synthesizer made for it stays right.
  const int rate = frequency_ != 0 ? frequency_ : 44100;
  const int changes = frequency_ != 0 ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  // The format and channel count stay fixed so the synthesizer can write the device's buffers directly.
  if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, changes) != 0) {
    Diagnose("sound: the device of the ", DriverName(), " driver cannot be opened (", Mix_GetError(), "): silence");
    return false;
  }
  open_ = true;
  Mix_ReserveChannels(1);
  if (renderer_) Mix_HookMusic(renderer_, rendererData_);
  return true;
}

void SdlAudio::CloseDevice() {
  // The music hook goes with the mixer; it is set again when the device wakes.
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  open_ = false;
}

bool SdlAudio::Awake() const {
  const std::lock_guard lock(lock_);
  return open_;
}

bool SdlAudio::WakeIfResting(bool resting) {
  if (!resting && open_) return true;
  if (!OpenDevice()) return false;
  Diagnose("sound: the device wakes");
  return true;
}

void SdlAudio::SetMusicRenderer(MusicRenderer renderer, void* data) {
  const std::lock_guard lock(lock_);
  renderer_ = renderer;
  rendererData_ = data;
  // Hooking waits for a buffer being rendered, so the old renderer is done with when this returns.
  if (open_) Mix_HookMusic(renderer, data);
}

bool SdlAudio::MusicStarts() {
  if (!HasDevice()) return false;
  bool awake = false;
  {
    const std::lock_guard lock(lock_);
    awake = WakeIfResting(rest_.MusicStarts(Now()));
    // A device that would not wake is tried again at the next sound.
    if (!awake) rest_.MusicStops(Now());
  }
  changed_.notify_all();
  return awake;
}

void SdlAudio::MusicStops() {
  if (!HasDevice()) return;
  {
    const std::lock_guard lock(lock_);
    rest_.MusicStops(Now());
  }
  changed_.notify_all();
}

void SdlAudio::PlayCue(std::span<const std::uint8_t> wavImage) {
  if (!HasDevice()) {
    Diagnose("sound: cue not played, there is no sound device");
    return;
  }
  if (wavImage.empty()) return;
  {
    const std::lock_guard lock(lock_);
    // Stops the cue still playing before its samples are freed.
    if (open_ && cue_) Mix_HaltChannel(kCueChannel);
    cue_.reset();
    // The cue's length is known once it is decoded, and decoding needs the open device; it starts as a
    // cue of no length and gets its own below.
    if (!WakeIfResting(rest_.CueStarts(Now(), 0))) return;
    cue_.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(wavImage.data(), static_cast<int>(wavImage.size())), 1));
    if (!cue_) {
      Diagnose("sound: cue not played, it cannot be decoded (", Mix_GetError(), ")");
      return;
    }
    Mix_PlayChannel(kCueChannel, cue_.get(), 0);
    const std::int64_t lengthMs = static_cast<std::int64_t>(cue_->alen) * 1000 / (kBytesPerFrame * frequency_);
    rest_.CueStarts(Now(), lengthMs);
  }
  changed_.notify_all();
}

void SdlAudio::StopCue() {
  const std::lock_guard lock(lock_);
  if (open_ && cue_) Mix_HaltChannel(kCueChannel);
}

void SdlAudio::KeepRests() {
  std::unique_lock lock(lock_);
  while (!stopping_) {
    const std::optional<std::int64_t> due = rest_.RestsAt();
    if (!due) {
      changed_.wait(lock);
      continue;
    }
    if (Now() < *due) {
      changed_.wait_until(lock, epoch_ + std::chrono::milliseconds(*due));
      continue;
    }
    if (rest_.RestIfDue(Now()) && open_) {
      CloseDevice();
      Diagnose("sound: the device rests, nothing sounds");
    }
  }
}

}  // namespace platform
