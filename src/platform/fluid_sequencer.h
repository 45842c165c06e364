// The MIDI sequencer over one FluidSynth synthesizer kept for the whole run and fed into the sound
// device, so switching pieces costs no soundfont reload.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi_sequencer.h"
#include "platform/sdl_audio.h"

namespace platform {

class FluidSequencer : public MidiSequencer {
 public:
  // The answers other than 0.
  enum Error : int {
    kUnknownCommand = 1,  // not one of the three command texts, word for word
    kNoAudioDevice = 2,   // the sound device could not be opened
    kNoSoundFont = 3,     // none of the soundfonts could be loaded
    kUnreadableFile = 4,  // the path names no regular file that can be read
    kNotMidiFile = 5,     // the file is not a standard MIDI file
    kNotOpen = 6,         // "play song" or "close song" while no piece is open
    kAlreadyOpen = 7,     // "open" while a piece is open under the alias
    kPlayFailed = 8,      // the synthesizer would not start the piece
  };

  // The soundfonts are tried in order and the first that loads serves the whole run; with none, or
  // without a sound device, every "open" answers an error and the game goes on silently.
  explicit FluidSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts = DefaultSoundFonts());
  FluidSequencer(const FluidSequencer&) = delete;
  FluidSequencer& operator=(const FluidSequencer&) = delete;
  ~FluidSequencer() override;

  // "open \"PATH\" type sequencer alias song" reads the MIDI file at PATH (everything between the first
  // and the last quotation mark) and makes it ready; "play song" starts it from its beginning and
  // returns at once; "close song" stops it and frees the alias. 0 for success, else an Error.
  int SendCommand(std::string_view command) override;

  // The soundfonts of SDL_SOUNDFONTS (separated by ':' or ';'), then the General MIDI fonts Debian
  // installs, the small TimGM6mb first.
  static std::vector<std::string> DefaultSoundFonts();

 private:
  struct Impl;
  int Open(std::string_view path);
  int Play();
  int Close();

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
