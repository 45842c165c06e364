// What the sequencers built on FluidSynth (the desktop's and the page's) share: their answers, the
// reading of the game's three command texts and the reading of a piece from a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi_sequencer.h"

namespace platform {

// The answers other than 0.
enum SequencerError : int {
  kUnknownCommand = 1,  // not one of the three command texts, word for word
  kNoAudioDevice = 2,   // the sound device could not be opened
  kNoSoundFont = 3,     // no synthesizer, or none of the soundfonts could be loaded
  kUnreadableFile = 4,  // the path names no regular file that can be read
  kNotMidiFile = 5,     // the file is not a standard MIDI file
  kNotOpen = 6,         // "play song" or "close song" while no piece is open
  kAlreadyOpen = 7,     // "open" while a piece is open under the alias
  kPlayFailed = 8,      // the synthesizer would not start the piece
};

// A sequencer that reads the game's three command texts word for word and answers kUnknownCommand to
// any other: "open \"PATH\" type sequencer alias song" (PATH is everything between the first and the
// last quotation mark, so that a path cannot change what the command does), "play song" and "close song".
class CommandTextSequencer : public MidiSequencer {
 public:
  int SendCommand(std::string_view command) final;

 protected:
  virtual int Open(std::string_view path) = 0;
  virtual int Play() = 0;
  virtual int Close() = 0;
};

// Reads the piece at path into bytes: 0, kUnreadableFile when the path names no regular file that can
// be read (or one far larger than any piece), kNotMidiFile when it is not a standard MIDI file.
int ReadMidiPiece(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace platform
