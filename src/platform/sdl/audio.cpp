// Opening the sound device, letting it rest while silent, and mixing the music and the WAV cues from
// memory into its buffers, through SDL's own audio.
#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/diagnostic_log.h"

namespace platform {
namespace {

// About 23 ms per buffer: short enough that a cue starts with its click.
constexpr int kBufferFrames = 1024;
// 16-bit stereo, kept fixed so the synthesizer can write the device's buffers directly.
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 4;

std::string DriverName() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "none";
}

// A WAV image in the device's format and rate, as the cue channel plays it; nothing when it cannot be
// decoded or converted, with the reason in the log.
std::optional<std::vector<std::uint8_t>> DecodeCue(std::span<const std::uint8_t> wavImage, int frequency) {
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wavImage.data(), static_cast<int>(wavImage.size())), 1, &spec, &samples,
                      &length)) {
    Diagnose("sound: cue not played, it cannot be decoded (", SDL_GetError(), ")");
    return std::nullopt;
  }
  SDL_AudioCVT conversion;
  if (SDL_BuildAudioCVT(&conversion, spec.format, spec.channels, spec.freq, kFormat, kChannels, frequency) < 0) {
    Diagnose("sound: cue not played, it cannot be converted (", SDL_GetError(), ")");
    SDL_FreeWAV(samples);
    return std::nullopt;
  }
  std::vector<std::uint8_t> cue(static_cast<std::size_t>(length) * static_cast<std::size_t>(conversion.len_mult));
  std::copy_n(samples, length, cue.begin());
  SDL_FreeWAV(samples);
  conversion.buf = cue.data();
  conversion.len = static_cast<int>(length);
  if (conversion.needed && SDL_ConvertAudio(&conversion) != 0) {
    Diagnose("sound: cue not played, it cannot be converted (", SDL_GetError(), ")");
    return std::nullopt;
  }
  cue.resize(conversion.needed ? static_cast<std::size_t>(conversion.len_cvt) : length);
  // Whole frames only: the mixer adds the cue frame by frame.
  cue.resize(cue.size() - cue.size() % kBytesPerFrame);
  return cue;
}

}  // namespace

SdlAudio::SdlAudio(std::optional<std::chrono::milliseconds> quietBeforeRest, Opening opening)
    : quietBeforeRest_(quietBeforeRest), rest_(quietBeforeRest.value_or(kQuietBeforeRest).count(), 0) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Diagnose("sound: no sound system (", SDL_GetError(), "): the game plays silently");
    return;
  }
  subsystem_ = true;
  if (opening == Opening::AtOnce) Open();
  if (opening != Opening::InBackground) return;
  tried_ = true;
  opening_ = true;
  // Without a thread the sound opens here, and never rests.
  if (!StartSoundThread(true)) OpenFirst();
}

bool SdlAudio::Open() {
  bool opens = false;
  {
    const std::lock_guard lock(lock_);
    opens = subsystem_ && !tried_;
    tried_ = true;
  }
  if (!opens) return HasDevice();
  if (!OpenFirst()) return false;
  if (quietBeforeRest_) StartSoundThread(false);
  return true;
}

bool SdlAudio::StartSoundThread(bool opens) {
  threadOpens_ = opens;
  soundThread_ = SDL_CreateThread(&SdlAudio::RunSoundThread, "brimmock sound", this);
  return soundThread_ != nullptr;
}

int SdlAudio::RunSoundThread(void* self) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  if (audio.threadOpens_ && !audio.OpenFirst()) return 0;
  if (audio.quietBeforeRest_) audio.KeepRests();
  return 0;
}

bool SdlAudio::OpenFirst() {
  bool opened = false;
  {
    const std::lock_guard lock(lock_);
    opened = OpenDevice();
    opening_ = false;
  }
  changed_.notify_all();
  if (!opened) return false;
  if (!quietBeforeRest_) {
    Diagnose("sound: the default device of the ", DriverName(), " driver, ", frequency_, " Hz");
  } else {
    Diagnose("sound: the default device of the ", DriverName(), " driver, ", frequency_, " Hz; it rests after ",
             quietBeforeRest_->count(), " ms without a sound");
  }
  return true;
}

SdlAudio::~SdlAudio() {
  {
    const std::lock_guard lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (soundThread_) SDL_WaitThread(soundThread_, nullptr);
  if (device_ != 0) CloseDevice();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlAudio::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
}

bool SdlAudio::HasDevice() const { return Frequency() != 0; }

int SdlAudio::Frequency() const {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [this] { return !opening_; });
  return frequency_;
}

bool SdlAudio::OpenDevice() {
  // The first opening may take the device's own rate; every later one asks for that rate exactly, so the
  // synthesizer made for it stays right.
  SDL_AudioSpec wanted{};
  wanted.freq = frequency_ != 0 ? frequency_ : 44100;
  wanted.format = kFormat;
  wanted.channels = kChannels;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlAudio::Fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  const int changes = frequency_ != 0 ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, changes);
  if (device == 0) {
    Diagnose("sound: the device of the ", DriverName(), " driver cannot be opened (", SDL_GetError(), "): silence");
    return false;
  }
  device_ = device;
  if (frequency_ == 0) frequency_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::CloseDevice() {
  // Waits for the buffer being filled; the cue still playing is cut off.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  cuePlayed_ = cue_.size();
}

template <typename Change>
void SdlAudio::BetweenBuffers(Change change) {
  if (device_ != 0) SDL_LockAudioDevice(device_);
  change();
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int length) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  // Silence of signed samples is zero; the music goes into the buffer first, the cue is mixed on top.
  std::memset(stream, 0, static_cast<std::size_t>(length));
  if (audio.renderer_) audio.renderer_(audio.rendererData_, stream, length);
  const std::size_t cueLeft = audio.cue_.size() - audio.cuePlayed_;
  const std::size_t mixed = std::min(cueLeft, static_cast<std::size_t>(length));
  if (mixed > 0) {
    SDL_MixAudioFormat(stream, audio.cue_.data() + audio.cuePlayed_, kFormat, static_cast<Uint32>(mixed),
                       SDL_MIX_MAXVOLUME);
    audio.cuePlayed_ += mixed;
  }
  if (audio.watcher_) audio.watcher_(audio.watcherData_, length / kBytesPerFrame, mixed > 0);
}

bool SdlAudio::Awake() const {
  const std::lock_guard lock(lock_);
  return device_ != 0;
}

bool SdlAudio::WakeIfResting(bool resting) {
  if (!resting && device_ != 0) return true;
  if (!OpenDevice()) return false;
  Diagnose("sound: the device wakes");
  return true;
}

void SdlAudio::SetMusicRenderer(MusicRenderer renderer, void* data) {
  const std::lock_guard lock(lock_);
  BetweenBuffers([&] {
    renderer_ = renderer;
    rendererData_ = data;
  });
}

void SdlAudio::SetMixWatcher(MixWatcher watcher, void* data) {
  const std::lock_guard lock(lock_);
  BetweenBuffers([&] {
    watcher_ = watcher;
    watcherData_ = data;
  });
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
    std::optional<std::vector<std::uint8_t>> cue = DecodeCue(wavImage, frequency_);
    // The cue still playing stops either way, as a new cue cuts it off.
    if (!cue) cue.emplace();
    const std::int64_t lengthMs = static_cast<std::int64_t>(cue->size()) * 1000 / (kBytesPerFrame * frequency_);
    BetweenBuffers([&] {
      cue_.swap(*cue);
      cuePlayed_ = 0;
    });
    // The cut-off cue's samples go after the device is done with them.
    cue.reset();
    if (cue_.empty()) return;
    // A resting device opens again with the cue in place, so the cue starts with its first frame.
    if (!WakeIfResting(rest_.CueStarts(Now(), lengthMs))) return;
  }
  changed_.notify_all();
}

void SdlAudio::StopCue() {
  const std::lock_guard lock(lock_);
  BetweenBuffers([this] { cuePlayed_ = cue_.size(); });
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
    if (rest_.RestIfDue(Now()) && device_ != 0) {
      CloseDevice();
      Diagnose("sound: the device rests, nothing sounds");
    }
  }
}

}  // namespace platform
