// The MIDI sequencer as the music code drives it: short command texts, each answered with 0 for
// success or an error number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class MidiSequencer {
 public:
  virtual ~MidiSequencer() = default;
  // Understands "open \"PATH\" type sequencer alias song", "play song" and "close song".
  virtual int SendCommand(std::string_view command) = 0;
};

// Remembers the commands and answers each with the number the test set for its first word.
class RecordingSequencer : public MidiSequencer {
 public:
  int SendCommand(std::string_view command) override {
    commands.emplace_back(command);
    const std::string_view verb = command.substr(0, command.find(' '));
    if (verb == "open") return openAnswer;
    if (verb == "play") return playAnswer;
    if (verb == "close") return closeAnswer;
    return 1;
  }
  std::vector<std::string> commands;
  int openAnswer = 0;
  int playAnswer = 0;
  int closeAnswer = 0;
};

}  // namespace platform
