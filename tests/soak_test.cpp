// A thousand whole games in one run of the program, played by a random player: every one goes back to the
// title menu with the program still running. What they cost in memory is measured in bench/.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "testkit/headless_game.h"

namespace {

using testkit::HeadlessGame;

TEST(Soak, AThousandRandomGamesEachGoBackToTheTitleMenu) {
  platform::MersenneRandom random;
  HeadlessGame h(&random);
  h.StartProgram();
  std::mt19937 player(1996);
  int furthest = 0;
  for (int game = 1; game <= 1000; ++game) {
    furthest = std::max(furthest, testkit::PlayOneRandomGame(h, player));
    ASSERT_FALSE(h.loop.Quitting()) << "game " << game;
    ASSERT_TRUE(h.form.StartNewGame.Visible) << "game " << game;
    h.ForgetRecordings();
  }
  EXPECT_GE(furthest, 3) << "a random player gets past the first years now and then";
}

}  // namespace
