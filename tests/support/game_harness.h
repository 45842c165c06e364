// The whole game headless: the real window design, match, music, sound cues and temporary files, on
// recording doubles for the sound device, the sequencer and the shell, in virtual time.
#pragma once

#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "platform/clock.h"
#include "platform/midi_sequencer.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/shell_opener.h"
#include "platform/wav_player.h"
#include "shell/game.h"
#include "support/media_helpers.h"

namespace testing_support {

// A private TEMP for one test, the only candidate the game finds; the environment is restored after.
class ScopedTempEnvironment {
 public:
  const std::string& Dir() const { return dir_.Path(); }

 private:
  media_test::ScratchDir dir_;
  media_test::ScopedEnv temp_{"TEMP", dir_.Path()};
  media_test::ScopedEnv tmp_{"TMP", std::nullopt};
  media_test::ScopedEnv tmpdir_{"TMPDIR", std::nullopt};
};

// Queues the draws that make Morvane's patterns take their fragments in list order, each starting at 1.
void QueueOrderlyPatternDraws(platform::ScriptedRandom& random);

class GameHarness {
 public:
  // The game draws from the scripted source unless the test brings a random source of its own.
  explicit GameHarness(platform::Random* randomSource = nullptr);

  // Raises the window's load event and runs the loading tick: the title menu is up afterwards.
  void StartProgram();
  // Clicks a widget the way the window delivers it.
  void Click(forms::Widget& widget) { forms::DeliverClick(widget); }
  // Lets game time pass until the player has the turn.
  bool WaitForPlayersTurn(int maxMs = 60000);
  // The sequencer's "open" commands, reduced to the file each one names.
  std::vector<std::string> OpenedFiles() const;

  ScopedTempEnvironment temp;
  platform::VirtualClock clock{3600.0};
  forms::EventLoop loop{clock};
  platform::ScriptedRandom random;
  platform::Random& randomSource;
  platform::EmbeddedResourceStore resources;
  platform::RecordingWavPlayer wavPlayer;
  platform::RecordingSequencer sequencer;
  platform::RecordingShellOpener shellOpener;
  shell::Game game{loop, shell::Services{randomSource, resources, wavPlayer, sequencer, shellOpener}};
  MainForm& form = game.Form1;
  // The window's height at every repaint.
  std::vector<int> paintedHeights;
};

}  // namespace testing_support
