// The Linux desktop's services: cues and music through SDL's audio and FluidSynth, links through the
// desktop's opener.
#include "platform/host_services.h"

#include "platform/linux/background_sequencer.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/linux/shell_opener.h"
#include "platform/sdl/audio.h"

namespace platform {

struct HostServices::Parts {
  // Sound opens apart from the window and beside it, on a thread; members are destroyed in reverse, the
  // device last.
  SdlAudio audio{SdlAudio::kQuietBeforeRest, SdlAudio::Opening::InBackground};
  SdlWavPlayer cues{audio};
  // The synthesizer is made once the window shows its first frame, while the title waits for its loading
  // tick; the title music starts once the soundfont is in.
  BackgroundSequencer sequencer{[this] { return std::make_unique<FluidSequencer>(audio); },
                                BackgroundSequencer::Start::WhenAsked};
  XdgShellOpener shell;
};

HostServices::HostServices() : parts_(std::make_unique<Parts>()) {}
HostServices::~HostServices() = default;
void HostServices::WindowShown() { parts_->sequencer.Begin(); }
void HostServices::TitleMenuShown() {}
WavPlayer& HostServices::Cues() { return parts_->cues; }
MidiSequencer& HostServices::Sequencer() { return parts_->sequencer; }
ShellOpener& HostServices::Shell() { return parts_->shell; }

}  // namespace platform
