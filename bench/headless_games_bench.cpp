// Whole games per second, headless in virtual time: the real window design, match, music, cues and
// temporary files, played by a random player from "Start New Game" to victory or game over. Floor: the
// same game for the same virtual time in the same steps, with a player who never moves. The fight then
// stops at the player's first turn and only the loop's own round of timers and time keeping is left,
// so the ratio is what the fight itself costs over the machinery that moves time. Memory: the program's
// VmRSS after the first round's games against the same after its first hundred, so that a game that
// leaves something behind shows as a ratio above 1.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/table.h"
#include "testkit/headless_game.h"
#include "testkit/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStepMs = 250;  // how far the player's loop moves time between looks at the board
constexpr int kRounds = 3;    // each measure is run this often, taking turns; the median counts

struct Run {
  double seconds;
  std::int64_t virtualMs;
  int furthest;
  long kilobytesAfterHundred;
  long kilobytesAfterAll;
};

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

Run PlayGames(int games, unsigned seed) {
  platform::MersenneRandom random;
  testkit::HeadlessGame h(&random);
  h.StartProgram();
  std::mt19937 player(seed);
  const std::int64_t startMs = h.clock.NowMs();
  int furthest = 0;
  long afterHundred = 0;
  const auto start = Clock::now();
  for (int game = 1; game <= games; ++game) {
    testkit::PlayOneRandomGame(h, player, kStepMs);
    furthest = std::max<int>(furthest, h.game.Match.Level());
    h.ForgetRecordings();
    if (game == std::min(games, 100)) afterHundred = ResidentKilobytes();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {seconds, h.clock.NowMs() - startMs, furthest, afterHundred, ResidentKilobytes()};
}

double IdlePlayer(std::int64_t virtualMs) {
  platform::MersenneRandom random;
  testkit::HeadlessGame h(&random);
  h.StartProgram();
  const auto start = Clock::now();
  h.Click(h.form.StartNewGame);
  for (std::int64_t ms = 0; ms < virtualMs; ms += kStepMs) {
    h.loop.AdvanceBy(kStepMs);
    h.ForgetRecordings();
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  // The game's temporary files go to a folder of this run's own.
  const testkit::PrivateTemp temp("brimmock-bench-");

  std::vector<double> played, idle;
  Run run{};
  // The memory counts in the first round, the first games this program plays.
  Run first{};
  for (int round = 0; round < kRounds; ++round) {
    run = PlayGames(games, 1996u + static_cast<unsigned>(round));
    if (round == 0) first = run;
    played.push_back(run.seconds);
    idle.push_back(IdlePlayer(run.virtualMs));
  }
  const double perGameMs = Median(played) * 1000 / games;
  const double idlePerGameMs = Median(idle) * 1000 / games;
  const double virtualMinutes = static_cast<double>(run.virtualMs) / games / 60000.0;
  std::printf("%d games a round, %d rounds: median %.3f s a round, %.0f games/s (furthest year reached: %d)\n", games,
              kRounds, Median(played), games / Median(played), run.furthest);
  std::printf("a game lasts %.1f virtual minutes on average: %.0f times faster than real time\n", virtualMinutes,
              virtualMinutes * 60000.0 / perGameMs);
  std::printf("floor, a player who never moves for the same virtual time: median %.3f s a round\n", Median(idle));
  std::printf("VmRSS after the first %d games %ld kB, after all %d of the first round %ld kB (%+ld kB)\n",
              std::min(games, 100), first.kilobytesAfterHundred, games, first.kilobytesAfterAll,
              first.kilobytesAfterAll - first.kilobytesAfterHundred);
  bench::TableRow("one headless whole game, random player", perGameMs, "same virtual time, player never moves",
                  idlePerGameMs, "ms", 3);
  bench::TableRow("VmRSS after " + std::to_string(games) + " headless games", first.kilobytesAfterAll / 1024.0,
                  "VmRSS after the first " + std::to_string(std::min(games, 100)), first.kilobytesAfterHundred / 1024.0,
                  "MB");
  return 0;
}
