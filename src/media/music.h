// Background music: one piece per screen, written to the music file and played by the MIDI sequencer,
// restarted from its beginning every 60 seconds by its restart timer.
#pragma once

#include <cstdint>
#include <string>

#include "forms/timer.h"
#include "forms/widget.h"
#include "platform/midi_sequencer.h"
#include "platform/temp_files.h"

namespace media {

// Silent (MusicOpen 0, restart timer off), Playing (MusicOpen 1, restart timer every 60 s) or Retrying (MusicOpen 0,
// restart timer every 60 s: the sequencer did not play the piece, and each tick tries again).
class Music {
 public:
  Music(forms::Timer& restartTimer, forms::CheckBox& musicEnabled, platform::MidiSequencer& sequencer,
        platform::TempFiles& files)
      : restartTimer_(restartTimer), musicEnabled_(musicEnabled), sequencer_(sequencer), files_(files) {}

  // Track 2 to 9 plays that built-in piece from its beginning (or only silences the music while
  // "Music Enabled?" is unchecked); track 0 silences the music and deletes the music file.
  void SelectMusic(std::int16_t track);
  // "OFF" in any case closes the sequencer and stops the restart timer; any other text is the path of a
  // MIDI file to play, played only when this run wrote it whole.
  void ControlMusic(const std::string& text);
  // The restart timer's tick: plays the music file again from its beginning.
  void RestartMusic();

  // 1 while the sequencer has the piece open and playing, else 0.
  std::int16_t MusicOpen = 0;

  std::string MusicFile() const { return files_.TempDir + "bmk_midi.tmp"; }

 private:
  void ArmRestart();

  forms::Timer& restartTimer_;
  forms::CheckBox& musicEnabled_;
  platform::MidiSequencer& sequencer_;
  platform::TempFiles& files_;
};

}  // namespace media
