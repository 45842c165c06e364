// A recorded game played with `--replay --fast`: the kept replay of all five years to the victory, run at
// once on virtual time, in the program and as the program. Floor: the headless game for the same virtual
// time with a player who never moves, the loop's own round of timers and time keeping alone, so the
// ratio is what reading the replay and playing its game cost over the machinery that moves time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/replay_run.h"
#include "support/child_process.h"
#include "support/table.h"
#include "testkit/headless_game.h"
#include "testkit/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time of the replay's last line: how long the recorded game lasted.
std::int64_t RecordedMs(const char* path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return std::stoll(last.substr(0, last.find(' ')));
}

double ReplayedSeconds(std::FILE* nowhere) {
  const auto start = Clock::now();
  shell::PlayReplayAtOnce(BRIMMOCK_VICTORY_REPLAY, nowhere, nowhere);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ProgramSeconds() {
  const auto start = Clock::now();
  testing_support::Output({BRIMMOCK_PROGRAM, "--replay", BRIMMOCK_VICTORY_REPLAY, "--fast"}, {},
                          std::chrono::seconds(60));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double IdleSeconds(std::int64_t virtualMs) {
  platform::MersenneRandom random;
  testkit::HeadlessGame h(&random);
  const auto start = Clock::now();
  h.StartProgram();
  h.Click(h.form.StartNewGame);
  for (std::int64_t ms = 0; ms < virtualMs; ms += 250) h.loop.AdvanceBy(250);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  // The game's temporary files, the replays' and the program's, go to a folder of this run's own.
  const testkit::PrivateTemp temp("brimmock-bench-");
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  const std::int64_t recordedMs = RecordedMs(BRIMMOCK_VICTORY_REPLAY);
  std::vector<double> replayed, program, idle;
  for (int round = 0; round < kRounds; ++round) {
    replayed.push_back(ReplayedSeconds(nowhere));
    program.push_back(ProgramSeconds());
    idle.push_back(IdleSeconds(recordedMs));
  }
  std::fclose(nowhere);
  std::printf(
      "the replay of all five years: %.1f recorded minutes, played in %.1f ms (%.0f times faster than real "
      "time); the program with --replay --fast: %.1f ms from start to end\n",
      static_cast<double>(recordedMs) / 60000.0, Median(replayed) * 1000,
      static_cast<double>(recordedMs) / (Median(replayed) * 1000), Median(program) * 1000);
  bench::TableRow("replay of five years to victory, --fast", Median(replayed) * 1000,
                  "same virtual time, player never moves", Median(idle) * 1000, "ms", 1);
  bench::TableRow("brimmock --replay --fast, the whole program", Median(program) * 1000,
                  "same virtual time, player never moves", Median(idle) * 1000, "ms", 1);
  return 0;
}
