// The page's services: cues through SDL audio, music through FluidSynth compiled to WebAssembly, links
// and the game's files in new tabs; the page's audio rests while nothing sounds.
#include "platform/host_services.h"

#include <emscripten.h>

#include <functional>
#include <optional>
#include <utility>

#include "platform/sdl/audio.h"
#include "platform/web/sequencer.h"
#include "platform/web/shell_opener.h"
#include "platform/web/sound_rest.h"

namespace platform {

struct HostServices::Parts {
  // Making the page's audio context can hold the page's one thread for several tenths of a second (a
  // browser starts its audio service for it), so the sound device opens only once the title menu is on
  // the screen. Nothing can sound before the player's first click or key anyway.
  void OpenSound() {
    audio.Open();
    sequencer.DeviceOpened();
    rest.emplace(audio, sequencer);
  }

  // Members are destroyed in reverse: the rest lets go of the device's buffers first, the device goes last.
  // SDL's device stays open and needs no thread of its own, which the page has none of: the page's
  // audio context is suspended in silence instead (the rest below).
  SdlAudio audio{std::nullopt, SdlAudio::Opening::Later};
  WebWavPlayer cues{audio};
  WebSequencer sequencer{audio};
  std::optional<WebSoundRest> rest;
  WebShellOpener shell;
  bool soundAsked = false;
};

namespace {

// What opens the sound device of the services waiting for it, and what makes their synthesizer once
// the page has its files, while the services live.
std::function<void()> openSound;
std::function<void()> musicArrived;

// JavaScript, which the formatter would break.
// clang-format off
// The frame just presented reaches the screen first: after the next animation frame has been painted,
// with the page idle again, the page hears that the title menu is up (it loads the music then, as the
// menu needs none of it) and the sound device opens.
EM_JS(void, brimmock_open_sound_after_paint, (), {
  Module.brimmockSoundDue = true;
  requestAnimationFrame(function() {
    setTimeout(function() {
      if (!Module.brimmockSoundDue) return;
      Module.brimmockSoundDue = false;
      if (Module.brimmockTitleMenuShown) Module.brimmockTitleMenuShown();
      Module._brimmock_open_sound();
    }, 0);
  });
});

EM_JS(void, brimmock_forget_sound, (), {
  Module.brimmockSoundDue = false;
});
// clang-format on

}  // namespace

HostServices::HostServices() : parts_(std::make_unique<Parts>()) {
  musicArrived = [parts = parts_.get()] { parts->sequencer.MusicArrived(); };
}

HostServices::~HostServices() {
  openSound = nullptr;
  musicArrived = nullptr;
  brimmock_forget_sound();
}

void HostServices::WindowShown() {}

void HostServices::TitleMenuShown() {
  if (parts_->soundAsked) return;
  parts_->soundAsked = true;
  openSound = [parts = parts_.get()] { parts->OpenSound(); };
  brimmock_open_sound_after_paint();
}

WavPlayer& HostServices::Cues() { return parts_->cues; }
MidiSequencer& HostServices::Sequencer() { return parts_->sequencer; }
ShellOpener& HostServices::Shell() { return parts_->shell; }

}  // namespace platform

// The title menu has been painted: the page's sound device opens now.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_open_sound() {
  const std::function<void()> open = std::exchange(platform::openSound, nullptr);
  if (open) open();
}

// The page has put the synthesizer and the soundfont in place.
extern "C" EMSCRIPTEN_KEEPALIVE void brimmock_music_arrived() {
  if (platform::musicArrived) platform::musicArrived();
}
