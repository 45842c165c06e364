// The whole game with no display and no sound, in virtual time: the real window design, match, music,
// cues and temporary files on recording stand-ins for the sound device, the sequencer and the shell.
// The snapshot tool, the tests and the benchmarks play it.
#pragma once

#include <functional>

#include "forms/event_loop.h"
#include "platform/clock.h"
#include "platform/midi_sequencer.h"
#include "platform/random.h"
#include "platform/resource_store.h"
#include "platform/shell_opener.h"
#include "platform/wav_player.h"
#include "shell/game.h"

namespace shell {

// Queues the draws that make Morvane's patterns take their fragments in list order, each starting at 1.
void QueueOrderlyPatternDraws(platform::ScriptedRandom& random);

class HeadlessGame {
 public:
  // The game draws from the scripted source unless the caller brings a random source of its own.
  explicit HeadlessGame(platform::Random* randomSource = nullptr);
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Raises the window's load event and runs the loading tick: the title menu is up afterwards.
  void StartProgram();
  // Clicks a widget the way the window delivers it.
  void Click(forms::Widget& widget) { forms::DeliverClick(widget); }
  // Runs the pending step of the fight after its delay, as its timer does.
  void RunPendingStep();
  // Lets game time pass, 10 ms at a time, until the condition holds (at most maxMs); answers whether it does.
  bool WaitUntil(const std::function<bool()>& condition, int maxMs = 120000);
  bool WaitForPlayersTurn(int maxMs = 120000);

  platform::VirtualClock clock{3600.0};
  forms::EventLoop loop{clock};
  platform::ScriptedRandom random;
  platform::Random& randomSource;
  platform::EmbeddedResourceStore resources;
  platform::RecordingWavPlayer wavPlayer;
  platform::RecordingSequencer sequencer;
  platform::RecordingShellOpener shellOpener;
  Game game{loop, Services{randomSource, resources, wavPlayer, sequencer, shellOpener}};
  engine::MainForm& form = game.Window;
};

}  // namespace shell
