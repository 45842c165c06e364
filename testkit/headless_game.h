// The whole game with no display and no sound, in virtual time: the real window design, match, music,
// cues and temporary files on recording stand-ins for the sound device, the sequencer and the shell, and
// a private TEMP of its own. The snapshot tool, the tests and the benchmarks play it.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/resource_store.h"
#include "shell/game.h"
#include "testkit/doubles.h"
#include "testkit/scratch_dir.h"
#include "testkit/virtual_time.h"

namespace testkit {

// Queues the draws that make Morvane's patterns take their fragments in list order, each starting at 1.
void QueueOrderlyPatternDraws(ScriptedRandom& random);

// The private TEMP comes first, so that it outlives the game and its files.
class HeadlessGame : public PrivateTemp {
 public:
  // The game draws from the scripted source unless the caller brings a random source of its own.
  explicit HeadlessGame(platform::Random* randomSource = nullptr);
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Raises the window's load event and runs the loading tick: the title menu is up afterwards. With the
  // scripted source, Morvane's patterns come out orderly. `atLoadingBanner` runs in between, while the
  // title shows the loading banner.
  void StartProgram(const std::function<void()>& atLoadingBanner = {});
  // Clicks a widget the way the window delivers it.
  void Click(forms::Widget& widget) { forms::DeliverClick(widget); }
  // Runs the pending step of the fight after its delay, as its timer does.
  void RunPendingStep();
  // Lets game time pass, 10 ms at a time, until the condition holds (at most maxMs); answers whether it does.
  bool WaitUntil(const std::function<bool()>& condition, int maxMs = 120000);
  bool WaitForPlayersTurn(int maxMs = 120000);
  // Forgets what the recording stand-ins kept, so that a long run does not grow with them.
  void ForgetRecordings();
  // The sequencer's "open" commands, reduced to the file each one names.
  std::vector<std::string> OpenedFiles() const;

  VirtualClock clock{3600.0};
  VirtualLoop loop{clock};
  ScriptedRandom random;
  platform::Random& randomSource;
  platform::EmbeddedResourceStore resources;
  RecordingWavPlayer wavPlayer;
  RecordingSequencer sequencer;
  RecordingShellOpener shellOpener;
  shell::Game game{loop, shell::Services{randomSource, resources, wavPlayer, sequencer, shellOpener}};
  shell::MainForm& form = game.Window;
  // The window's height at every repaint.
  std::vector<int> paintedHeights;
};

// A player who clicks a random move whenever it is their turn, looking at the board every `stepMs` of game
// time, from "Start New Game" to the victory or the game-over screen and then back to the title screen.
// Answers the last year reached: 1 to 5, or 6 after the victory.
int PlayOneRandomGame(HeadlessGame& h, std::mt19937& player, int stepMs = 250);

}  // namespace testkit
