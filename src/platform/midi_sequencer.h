// The MIDI sequencer as the music code drives it: short command texts, each answered with 0 for
// success or an error number.
#pragma once

#include <string_view>

namespace platform {

class MidiSequencer {
 public:
  virtual ~MidiSequencer() = default;
  // Understands "open \"PATH\" type sequencer alias song", "play song" and "close song".
  virtual int SendCommand(std::string_view command) = 0;
};

}  // namespace platform
