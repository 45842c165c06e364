// The MIDI sequencer of Windows itself, driven through the Media Control Interface's command strings.
#pragma once

#include <string>
#include <string_view>

#include "platform/midi_sequencer.h"

namespace platform {

// Hands each command text to mciSendString as it stands and gives back MCI's answer: 0 for success,
// else the MCI error number. Windows' own General MIDI synthesizer plays the pieces.
//
// Some MCI sequencers read the file name through the ANSI code page, where letters from other scripts
// are lost. The path in an "open" command that holds such letters is therefore handed over in its short
// (8.3) form, which names the same file in plain ASCII; where the volume keeps no short names the path
// stays as it is.
class MciSequencer : public MidiSequencer {
 public:
  MciSequencer() = default;
  MciSequencer(const MciSequencer&) = delete;
  MciSequencer& operator=(const MciSequencer&) = delete;
  // Closes the piece if the game left one open, so its file is free to delete.
  ~MciSequencer() override;

  int SendCommand(std::string_view command) override;

  // The wide command text that reaches MCI for the game's command.
  static std::wstring MciCommand(std::string_view command);

 private:
  bool open_ = false;
};

}  // namespace platform
