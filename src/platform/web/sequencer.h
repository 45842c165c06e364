// The MIDI sequencer in the browser: FluidSynth compiled to WebAssembly, which the page loads beside the
// game with the same soundfont as the desktop, driven the same way: one synthesizer for the whole run,
// rendering into the sound device's buffers, and one MIDI player per opened piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/sequencer_commands.h"

namespace platform {

class WebSequencer : public CommandTextSequencer {
 public:
  // The answers other than 0, as every sequencer on FluidSynth gives them.
  using enum SequencerError;

  // The soundfonts are paths in the synthesizer's own file system, where the page puts them; the first
  // that loads serves the whole run. The page may hand them over after the game has started, and the
  // sound device may open after it too: a piece opened and played before then starts when both are
  // there. Once the device has failed to open every "open" answers an error and the game goes on
  // silently; without a soundfont the music stays silent.
  explicit WebSequencer(SdlAudio& audio, const std::vector<std::string>& soundFonts = {"/soundfonts/brimmock.sf3"});
  WebSequencer(const WebSequencer&) = delete;
  WebSequencer& operator=(const WebSequencer&) = delete;
  ~WebSequencer() override;

  // The sound device was asked to open: the music renders into it from now on, if it did.
  void DeviceOpened();
  // The page has handed over the synthesizer and the soundfont. Reading the soundfont's samples holds
  // the page for a second in a fresh browser, so it is done now, while the title waits, rather than in
  // the sound's first buffer, at the player's first click or key.
  void MusicArrived() { StartSynth(); }
  // Whether a piece is open under the alias (the music may sound).
  bool IsOpen() const { return open_; }

 private:
  static void Render(void* self, std::uint8_t* stream, int length);
  // Makes the synthesizer once the page has handed it over; answers whether there is one.
  bool StartSynth();
  // Gives the synthesizer the piece that waited for it, started if it was asked to play; answers
  // whether the open piece has a player.
  bool CatchUp();
  // "open" reads the MIDI file at the path and makes it ready; "play song" starts it from its beginning
  // and returns at once; "close song" stops it and frees the alias. 0 for success, else a SequencerError.
  int Open(std::string_view path) override;
  int Play() override;
  int Close() override;

  SdlAudio& audio_;
  std::string fontPaths_;  // one a line
  bool synth_ = false;
  bool deviceTried_ = false;
  bool hooked_ = false;
  bool open_ = false;
  bool playerOpen_ = false;
  bool playWanted_ = false;
  std::vector<std::uint8_t> pending_;  // the open piece while it waits for the synthesizer
};

}  // namespace platform
