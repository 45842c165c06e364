// The MIDI sequencer of Windows itself, driven through the Media Control Interface's command strings.
#pragma once

#include <string_view>

#include "platform/midi_sequencer.h"

namespace platform {

// Hands each command text to mciSendString as it stands and gives back MCI's answer: 0 for success,
// else the MCI error number. Windows' own General MIDI synthesizer plays the pieces.
class MciSequencer : public MidiSequencer {
 public:
  MciSequencer() = default;
  MciSequencer(const MciSequencer&) = delete;
  MciSequencer& operator=(const MciSequencer&) = delete;
  // Closes the piece if the game left one open, so its file is free to delete.
  ~MciSequencer() override;

  int SendCommand(std::string_view command) override;

 private:
  bool open_ = false;
};

}  // namespace platform
