// Opening the sound device and playing WAV cues from memory through SDL2_mixer.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {
namespace {

constexpr int kCueChannel = 0;
// About 23 ms per buffer: short enough that a cue starts with its click.
constexpr int kBufferFrames = 1024;

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  // The format and channel count stay fixed so the synthesizer can write the device's buffers directly.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, kBufferFrames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    return;
  }
  open_ = true;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency_, &format, &channels);
  Mix_ReserveChannels(1);
}

SdlAudio::~SdlAudio() {
  if (open_) Mix_CloseAudio();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlWavPlayer::~SdlWavPlayer() {
  if (playing_) Mix_HaltChannel(kCueChannel);
}

void SdlWavPlayer::Play(std::span<const std::uint8_t> wavImage) {
  if (!audio_.IsOpen() || wavImage.empty()) return;
  // Stops the cue still playing before its samples are freed.
  if (playing_) Mix_HaltChannel(kCueChannel);
  playing_.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(wavImage.data(), static_cast<int>(wavImage.size())), 1));
  if (playing_) Mix_PlayChannel(kCueChannel, playing_.get(), 0);
}

}  // namespace platform
