// A thousand whole games in one run of the program, played by a random player: memory stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

// Reads the VmRSS line of the process's own status; stol skips the padding before the number and
// stops at the unit after it. Gives -1 when there is no such line.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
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
    furthest = std::max(furthest, testkit::PlayOneRandomGame(h, player));
    ASSERT_FALSE(h.loop.Quitting());
    // What the harness records would otherwise pile up over the games and be measured as growth.
    h.ForgetRecordings();
    h.paintedHeights.clear();
    // The baseline waits for 100 games so that early one-time allocations don't count as growth.
    if (game == 100) afterHundred = ResidentKilobytes();
  }
  const long afterAll = ResidentKilobytes();
  EXPECT_GE(furthest, 3) << "a random player gets past the first years now and then";
  // Integer arithmetic allows three percent: 50000 kB may become 51500.
  EXPECT_LE(afterAll, afterHundred * 103 / 100) << afterHundred << " kB after 100 games, " << afterAll << " after 1000";
}

}  // namespace
