// Windows' own services: cues through sndPlaySound, music through the MCI sequencer, links through
// ShellExecute.
#include "platform/host_services.h"

#include "platform/windows/mci_sequencer.h"
#include "platform/windows/shell_opener.h"
#include "platform/windows/wav_player.h"

namespace platform {

struct HostServices::Parts {
  SndWavPlayer cues;
  MciSequencer sequencer;
  WinShellOpener shell;
};

HostServices::HostServices() : parts_(std::make_unique<Parts>()) {}
HostServices::~HostServices() = default;
void HostServices::WindowShown() {}
void HostServices::TitleMenuShown() {}
WavPlayer& HostServices::Cues() { return parts_->cues; }
MidiSequencer& HostServices::Sequencer() { return parts_->sequencer; }
ShellOpener& HostServices::Shell() { return parts_->shell; }

}  // namespace platform
