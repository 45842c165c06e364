// The Linux desktop's services: cues and music through SDL2_mixer and FluidSynth, links through the
// desktop's opener.
#include "platform/host_services.h"

#include "platform/linux/background_sequencer.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/linux/shell_opener.h"
#include "platform/sdl/audio.h"

namespace platform {

struct HostServices::Parts {
  // Sound opens apart from the window; members are destroyed in reverse, the device last.
  SdlAudio audio;
  SdlWavPlayer cues{audio};
  // The soundfont loads while the window opens and draws; the title music starts once it is in.
  BackgroundSequencer sequencer{[this] { return std::make_unique<FluidSequencer>(audio); }};
  XdgShellOpener shell;
};

HostServices::HostServices() : parts_(std::make_unique<Parts>()) {}
HostServices::~HostServices() = default;
void HostServices::TitleMenuShown() {}
WavPlayer& HostServices::Cues() { return parts_->cues; }
MidiSequencer& HostServices::Sequencer() { return parts_->sequencer; }
ShellOpener& HostServices::Shell() { return parts_->shell; }

}  // namespace platform
