// Background music: one piece per screen, written to the music file and played by the MIDI sequencer,
// restarted from its beginning every 60 seconds by its restart timer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/rules.h"
#include "forms/timer.h"
#include "platform/midi_sequencer.h"
#include "platform/temp_files.h"

namespace media {

// Silent (MusicOpen false, restart timer off), Playing (MusicOpen, restart timer every 60 s) or Retrying (MusicOpen
// false, restart timer every 60 s: the sequencer did not play the piece, and each tick tries again).
class Music {
 public:
  // musicEnabled answers whether "Music Enabled?" is ticked.
  Music(forms::Timer& restartTimer, std::function<bool()> musicEnabled, platform::MidiSequencer& sequencer,
        platform::TempFiles& files)
      : restartTimer_(restartTimer), musicEnabled_(std::move(musicEnabled)), sequencer_(sequencer), files_(files) {}

  // A track plays its built-in piece from its beginning (or only silences the music while "Music Enabled?"
  // is unticked); Silence silences the music and deletes the music file.
  void SelectMusic(engine::MusicTrack track);
  // "OFF" in any case closes the sequencer and stops the restart timer; any other text is the path of a
  // MIDI file to play, played only when this run wrote it whole.
  void ControlMusic(const std::string& text);
  // The restart timer's tick: plays the music file again from its beginning.
  void RestartMusic();

  // While the sequencer has the piece open and playing.
  bool MusicOpen = false;

  std::string MusicFile() const { return files_.TempDir + "bmk_midi.tmp"; }

 private:
  void ArmRestart();

  forms::Timer& restartTimer_;
  std::function<bool()> musicEnabled_;
  platform::MidiSequencer& sequencer_;
  platform::TempFiles& files_;
};

}  // namespace media
