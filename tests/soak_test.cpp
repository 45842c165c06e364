// A thousand whole games in one run of the program, played by a random player: memory stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Plays one game from "Start New Game" to the victory or the game-over screen, then goes back to the
// title screen. Answers the last year reached.
int PlayOneGame(GameHarness& h, std::mt19937& player) {
  h.Click(h.form.StartNewGame);
  while (true) {
    h.loop.AdvanceBy(250);
    if (h.form.Action(engine::Move::Done).Visible && h.form.StatBox.Visible) {
      forms::CloseForm(h.form);  // the victory screen: back to the title
      return 6;
    }
    if (h.form.Action(engine::Move::QuitPlaying).Visible && h.game.Match.TurnState == engine::TurnState::NoTurn &&
        !h.form.InfoText.Visible) {
      const int year = h.game.Match.Level;
      h.Click(h.form.Action(engine::Move::QuitPlaying));  // "Quit Playing"
      return year;
    }
    if (h.game.Match.TurnState == engine::TurnState::PlayersTurn)
      h.Click(h.form.Actions[std::uniform_int_distribution<int>(0, 5)(player)]);
  }
}

TEST(Soak, AThousandGamesLeaveMemoryFlat) {
#ifdef BRIMMOCK_SANITIZE
  GTEST_SKIP() << "memory figures mean nothing under the sanitizers";
#endif
  platform::MersenneRandom random;
  GameHarness h(&random);
  h.StartProgram();
  std::mt19937 player(1996);
  int furthest = 0;
  long afterHundred = 0;
  for (int game = 1; game <= 1000; ++game) {
    furthest = std::max(furthest, PlayOneGame(h, player));
    ASSERT_FALSE(h.loop.Quitting());
    // The recording doubles would otherwise grow with every cue and command.
    h.wavPlayer.played.clear();
    h.sequencer.commands.clear();
    h.paintedHeights.clear();
    if (game == 100) afterHundred = ResidentKilobytes();
  }
  const long afterAll = ResidentKilobytes();
  EXPECT_GE(furthest, 3) << "a random player gets past the first years now and then";
  EXPECT_LE(afterAll, afterHundred * 103 / 100) << afterHundred << " kB after 100 games, " << afterAll << " after 1000";
}

}  // namespace
