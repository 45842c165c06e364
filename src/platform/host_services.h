// The operating system's own sound, music and shell services for the real program, chosen per platform.
#pragma once

#include <memory>

#include "platform/midi_sequencer.h"
#include "platform/shell_opener.h"
#include "platform/wav_player.h"

namespace platform {

// Opens the services when made and releases them in the right order when destroyed. Without a sound
// device the game plays on silently.
class HostServices {
 public:
  HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;
  ~HostServices();

  // The window is on the screen with its first frame: a service that would have held up the window
  // starts now (the desktop's synthesizer); elsewhere nothing waits for this.
  void WindowShown();
  // The title menu is on the screen after the loading: a service that would have held up the first
  // screen starts now (the page's sound device); elsewhere nothing waits for this.
  void TitleMenuShown();

  WavPlayer& Cues();
  MidiSequencer& Sequencer();
  ShellOpener& Shell();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform
