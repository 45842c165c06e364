// The page's audio rests in silence: the sound device's watcher counts the frames during which no cue
// and no piece played, and suspends the audio context after a second of them.
#include "platform/web/sound_rest.h"

#include <emscripten.h>

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
// Only a context that rests because of this is resumed: one that waits for the player's first
// gesture is the browser's to start.
EM_JS(void, brimmock_sound_rest, (), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context || context.state !== 'running') return;
  Module.brimmockSoundRests = true;
  context.suspend();
});

EM_JS(void, brimmock_sound_wake, (), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!Module.brimmockSoundRests || !context || context.state === 'closed') return;
  Module.brimmockSoundRests = false;
  context.resume();
});
// clang-format on

}  // namespace

WebSoundRest::WebSoundRest(SdlAudio& audio, const WebSequencer& music) : music_(music) {
  if (!audio.HasDevice()) return;
  frequency_ = audio.Frequency();
  audio.SetMixWatcher(&WebSoundRest::AfterMix, this);
  audio_ = &audio;
}

WebSoundRest::~WebSoundRest() {
  if (audio_) audio_->SetMixWatcher(nullptr, nullptr);
}

void WebSoundRest::AfterMix(void* self, int frames, bool cueSounded) {
  auto& rest = *static_cast<WebSoundRest*>(self);
  if (rest.music_.IsOpen() || cueSounded) {
    rest.silentFrames_ = 0;
    return;
  }
  // Once only: the buffers stop coming while the context rests.
  const long before = rest.silentFrames_;
  rest.silentFrames_ += frames;
  if (before < rest.frequency_ && rest.silentFrames_ >= rest.frequency_) brimmock_sound_rest();
}

void WakeWebSound() { brimmock_sound_wake(); }

void WebWavPlayer::Play(std::span<const std::uint8_t> wavImage) {
  WakeWebSound();
  SdlWavPlayer::Play(wavImage);
}

}  // namespace platform
