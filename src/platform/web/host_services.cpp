// The page's services: cues through SDL audio, music through FluidSynth compiled to WebAssembly, links
// and the game's files in new tabs; the page's audio rests while nothing sounds.
#include "platform/host_services.h"

#include "platform/sdl/audio.h"
#include "platform/web/sequencer.h"
#include "platform/web/shell_opener.h"
#include "platform/web/sound_rest.h"

namespace platform {

struct HostServices::Parts {
  // Members are destroyed in reverse: the rest lets go of the mixer first, the device goes last.
  // SDL's device stays open and needs no thread of its own, which the page has none of: the page's
  // audio context is suspended in silence instead (the rest below).
  SdlAudio audio{std::nullopt};
  WebWavPlayer cues{audio};
  WebSequencer sequencer{audio};
  WebSoundRest rest{audio, sequencer};
  WebShellOpener shell;
};

HostServices::HostServices() : parts_(std::make_unique<Parts>()) {}
HostServices::~HostServices() = default;
WavPlayer& HostServices::Cues() { return parts_->cues; }
MidiSequencer& HostServices::Sequencer() { return parts_->sequencer; }
ShellOpener& HostServices::Shell() { return parts_->shell; }

}  // namespace platform
