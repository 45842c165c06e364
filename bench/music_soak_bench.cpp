// The real program left on its title menu with the music on for a long time (the duration in seconds is
// the one argument, 240 when none is given): its memory sampled every 10 s while the title music is
// restarted every 60 s, beside a bare SDL2_mixer MIDI player looping the same piece for the same time as
// the floor. Sound goes to SDL's dummy driver, which still runs the mixer and the synthesizer in real
// time. Too long for every run: bench/run starts it only when BRIMMOCK_SOAK=1.
#include <signal.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/real_window.h"
#include "support/table.h"

namespace {

using namespace std::chrono_literals;
using bench::Child;
using bench::Clock;

constexpr auto kSampleEvery = 10s;
constexpr int kRestartSeconds = 60;

// Set by Ctrl-C or SIGTERM: the soak stops early, and the programs and files it made are still cleared away.
volatile sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

// Counts how often the game opens its music file: once when it starts the piece, and again at every
// 60-second restart.
class OpenCounter {
 public:
  explicit OpenCounter(const std::filesystem::path& file) : name_(file.filename().string()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, file.parent_path().c_str(), IN_OPEN);
  }
  ~OpenCounter() {
    if (fd_ >= 0) close(fd_);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  int Opens() {
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while (fd_ >= 0 && (got = read(fd_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) ++opens_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  int opens_ = 0;
};

struct Samples {
  std::vector<long> kilobytes;
  double First() const { return bench::Megabytes(kilobytes.front()); }
  double Last() const { return bench::Megabytes(kilobytes.back()); }
  double Max() const { return bench::Megabytes(*std::max_element(kilobytes.begin(), kilobytes.end())); }
  long Growth() const { return kilobytes.back() - kilobytes.front(); }
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 240;
  if (seconds < 10) {
    std::printf("usage: music_soak_bench [SECONDS]: at least 10; three restarts of the music take over %d s\n",
                3 * kRestartSeconds);
    return 2;
  }
  if (const std::string missing = bench::RealWindowSession::Missing(); !missing.empty()) {
    std::printf("skipped: %s is not installed\n", missing.c_str());
    return 0;
  }
  if (access(bench::kSoundFont, R_OK) != 0) {
    std::printf("skipped: no soundfont at %s\n", bench::kSoundFont);
    return 0;
  }
  signal(SIGINT, Interrupt);
  signal(SIGTERM, Interrupt);
  bench::RealWindowSession session;
  if (const std::string problem = session.Problem(); !problem.empty()) {
    std::printf("skipped: %s\n", problem.c_str());
    return 0;
  }
  std::printf("sound: SDL_AUDIODRIVER=dummy for the game and the floor (the synthesizer renders all the same)\n");

  std::filesystem::path temp;
  Child game = session.StartGame(temp);
  if (!session.SecondsUntilSize(bench::kGameTitle, "480x392", Clock::now())) {
    std::printf("the title menu never came: no figures\n");
    return 1;
  }
  const std::filesystem::path musicFile = bench::FindMusicFile(temp);
  if (musicFile.empty()) {
    std::printf("the title music is not playing: no figures\n");
    return 1;
  }
  OpenCounter opens(musicFile);
  bool playing = false;
  Child floor = session.StartMidiFloor(playing);
  if (!playing) {
    std::printf("the bare MIDI player did not play: no figures\n");
    return 1;
  }

  Samples gameMemory, floorMemory;
  const long gameTicks = testing_support::CpuTicks(game.Pid());
  const long floorTicks = testing_support::CpuTicks(floor.Pid());
  const auto start = Clock::now();
  std::printf("%6s %10s %10s %12s\n", "s", "game MB", "floor MB", "music opens");
  for (int t = 0;; t += static_cast<int>(kSampleEvery.count())) {
    while (!interrupted && Clock::now() < start + std::chrono::seconds(t)) std::this_thread::sleep_for(100ms);
    if (interrupted) {
      std::printf("interrupted: no figures\n");
      return 1;
    }
    gameMemory.kilobytes.push_back(testing_support::ResidentKilobytes(game.Pid()));
    floorMemory.kilobytes.push_back(testing_support::ResidentKilobytes(floor.Pid()));
    if (gameMemory.kilobytes.back() < 0 || floorMemory.kilobytes.back() < 0) {
      std::printf("a program ended during the soak: no figures\n");
      return 1;
    }
    std::printf("%6d %10.1f %10.1f %12d\n", t, bench::Megabytes(gameMemory.kilobytes.back()),
                bench::Megabytes(floorMemory.kilobytes.back()), opens.Opens());
    std::fflush(stdout);
    if (t >= seconds) break;
  }
  const double wall = bench::SecondsSince(start);
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double gameCpu = static_cast<double>(testing_support::CpuTicks(game.Pid()) - gameTicks) / tick / wall;
  const double floorCpu = static_cast<double>(testing_support::CpuTicks(floor.Pid()) - floorTicks) / tick / wall;
  const bool onTitle = testing_support::ClientSizeOf(session.X(), {"-name", bench::kGameTitle}) == "480x392";

  std::printf("%.0f s on the title menu%s; the music file was opened %d times (a restart every %d s)\n", wall,
              onTitle ? "" : " [the window is NOT on the title menu any more]", opens.Opens(), kRestartSeconds);
  std::printf("game VmRSS: first %.1f MB, last %.1f MB, max %.1f MB (%+ld kB); CPU %.4f s/s\n", gameMemory.First(),
              gameMemory.Last(), gameMemory.Max(), gameMemory.Growth(), gameCpu);
  std::printf("bare MIDI player VmRSS: first %.1f MB, last %.1f MB, max %.1f MB (%+ld kB); CPU %.4f s/s\n",
              floorMemory.First(), floorMemory.Last(), floorMemory.Max(), floorMemory.Growth(), floorCpu);
  const std::string over = "music soak " + std::to_string(static_cast<int>(wall)) + " s: ";
  bench::TableRow(over + "VmRSS max", gameMemory.Max(), "bare MIDI player, same time", floorMemory.Max(), "MB");
  bench::TableRow(over + "VmRSS last / first", gameMemory.Last() / gameMemory.First(), "bare MIDI player, same time",
                  floorMemory.Last() / floorMemory.First(), "", 3);
  bench::TableRow(over + "CPU", gameCpu, "bare MIDI player, same time", floorCpu, "s/s", 4);
  return onTitle ? 0 : 1;
}
