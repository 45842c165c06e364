// The MIDI sequencer over one FluidSynth synthesizer kept for the whole run and fed into the sound
// device, so switching pieces costs no soundfont reload.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/sequencer_commands.h"

namespace platform {

class FluidSequencer : public CommandTextSequencer {
 public:
  // The answers other than 0, as every sequencer on FluidSynth gives them.
  using enum SequencerError;

  // The soundfonts are tried in order and the first that loads serves the whole run; with none, without
  // FluidSynth's library, or without a sound device, every "open" answers an error and the game goes on
  // silently.
  explicit FluidSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts = DefaultSoundFonts());
  FluidSequencer(const FluidSequencer&) = delete;
  FluidSequencer& operator=(const FluidSequencer&) = delete;
  ~FluidSequencer() override;

  // The soundfonts of SDL_SOUNDFONTS (separated by ':' or ';'), then the General MIDI fonts Debian
  // installs, the small TimGM6mb first.
  static std::vector<std::string> DefaultSoundFonts();

 private:
  struct Impl;
  // "open" reads the MIDI file at the path and makes it ready; "play song" starts it from its beginning
  // and returns at once; "close song" stops it and frees the alias. 0 for success, else a SequencerError.
  int Open(std::string_view path) override;
  int Play() override;
  int Close() override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
