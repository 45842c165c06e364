// Lets the page's audio rest while the game is silent. A browser runs the game's audio for as long as
// its audio context runs, calling into the game for every buffer even when it carries only silence; so
// once nothing has played for a second the context is suspended, and the next sound resumes it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/sdl/audio.h"
#include "platform/web/sequencer.h"

namespace platform {

class WebSoundRest {
 public:
  // Watches what the open sound device plays, and the sequencer's piece.
  WebSoundRest(SdlAudio& audio, const WebSequencer& music);
  WebSoundRest(const WebSoundRest&) = delete;
  WebSoundRest& operator=(const WebSoundRest&) = delete;
  ~WebSoundRest();

 private:
  static void AfterMix(void* self, int frames, bool cueSounded);

  const WebSequencer& music_;
  int frequency_ = 0;
  SdlAudio* audio_ = nullptr;
  long silentFrames_ = 0;
};

// Resumes the page's audio if it rests; called just before anything starts to sound.
void WakeWebSound();

// The cue player of the page: wakes the audio before each cue.
class WebWavPlayer : public SdlWavPlayer {
 public:
  using SdlWavPlayer::SdlWavPlayer;
  void Play(std::span<const std::uint8_t> wavImage) override;
};

}  // namespace platform
