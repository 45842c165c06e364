// The real program in a real window under a private Xvfb display: time from start to the title menu,
// memory at the title menu and in play, and processor use while idle on the title menu with the music
// off and on and in play with no input; each against a bare SDL floor program measured in the same run.
// Sound goes to SDL's dummy driver for the game and the floors alike: no sound card needed, and the
// mixer and the synthesizer still render in real time.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/real_window.h"
#include "support/table.h"

namespace {

using namespace std::chrono_literals;
using bench::Child;
using bench::Clock;
using bench::RealWindowSession;

constexpr int kStarts = 5;                     // timed starts of each program, after one untimed warm-up
constexpr auto kSettle = 2s;                   // after a screen change, before memory is read
constexpr auto kCpuWindow = 8s;                // processor use is averaged over this long
constexpr const char* kTitleSize = "480x392";  // the title menu with its links strip
constexpr const char* kPlaySize = "480x450";   // the play screen with its status panel

double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct StartTimes {
  double firstPicture = 0;  // seconds until the window showed its first frame
  double titleMenu = 0;     // seconds until it had the title menu's size
};

// Starts the program and times it until its window shows its first frame, and on until it has the title
// menu's size; ends it after.
std::optional<StartTimes> TimeOneStart(RealWindowSession& session, bool game) {
  std::filesystem::path temp;
  const auto start = Clock::now();
  Child child = game ? session.StartGame(temp) : session.StartWindowFloor();
  if (child.Pid() <= 0) return std::nullopt;
  const char* title = game ? bench::kGameTitle : bench::kFloorTitle;
  const std::optional<double> firstPicture = session.SecondsUntilFirstPicture(title, start);
  const std::optional<double> titleMenu = session.SecondsUntilSize(title, kTitleSize, start);
  if (!firstPicture || !titleMenu) return std::nullopt;
  return StartTimes{*firstPicture, *titleMenu};
}

}  // namespace

int main() {
  if (const std::string missing = RealWindowSession::Missing(); !missing.empty()) {
    std::printf("skipped: %s is not installed\n", missing.c_str());
    return 0;
  }
  RealWindowSession session;
  if (const std::string problem = session.Problem(); !problem.empty()) {
    std::printf("skipped: %s\n", problem.c_str());
    return 0;
  }
  std::printf("sound: SDL_AUDIODRIVER=dummy for the game and both floors (the synthesizer renders all the same)\n");

  // 1. Start to title menu, the two programs taking turns so that a busy moment hits both alike.
  std::vector<double> gameStarts, floorStarts, gameFirstPictures, floorFirstPictures;
  for (int round = 0; round <= kStarts; ++round) {
    const auto floorTime = TimeOneStart(session, false);
    const auto gameTime = TimeOneStart(session, true);
    if (!floorTime || !gameTime) {
      std::printf("a window never showed a frame or never reached %s: no figures\n", kTitleSize);
      return 1;
    }
    if (round == 0) continue;  // the warm-up fills the caches
    floorStarts.push_back(floorTime->titleMenu * 1000);
    gameStarts.push_back(gameTime->titleMenu * 1000);
    floorFirstPictures.push_back(floorTime->firstPicture * 1000);
    gameFirstPictures.push_back(gameTime->firstPicture * 1000);
  }
  std::printf("start to the first frame, %d starts each: game median %.1f ms, floor median %.1f ms\n", kStarts,
              Median(gameFirstPictures), Median(floorFirstPictures));
  std::printf(
      "start to %s, %d starts each: game median %.0f ms (min %.0f, max %.0f); floor median %.0f ms (min %.0f, "
      "max %.0f)\n",
      kTitleSize, kStarts, Median(gameStarts), *std::min_element(gameStarts.begin(), gameStarts.end()),
      *std::max_element(gameStarts.begin(), gameStarts.end()), Median(floorStarts),
      *std::min_element(floorStarts.begin(), floorStarts.end()),
      *std::max_element(floorStarts.begin(), floorStarts.end()));

  // 2 and 3. The game on its title menu, then in play.
  double titleMb = 0, playMb = 0, musicOnCpu = 0, musicOffCpu = 0, playCpu = 0;
  {
    std::filesystem::path temp;
    Child game = session.StartGame(temp);
    if (!session.SecondsUntilSize(bench::kGameTitle, kTitleSize, Clock::now())) return 1;
    const std::string window = session.WindowId(bench::kGameTitle);
    std::this_thread::sleep_for(kSettle);
    titleMb = bench::Megabytes(testing_support::ResidentKilobytes(game.Pid()));
    musicOnCpu = bench::CpuLoad(game.Pid(), kCpuWindow);

    // "Music Enabled?" off: the music stops and its file goes.
    session.Click(window, 310, 280);
    if (!testing_support::Eventually([&] { return bench::FindMusicFile(temp).empty(); })) {
      std::printf("the music did not stop: no figures\n");
      return 1;
    }
    std::this_thread::sleep_for(kSettle);
    musicOffCpu = bench::CpuLoad(game.Pid(), kCpuWindow);
    const double titleSilentMb = bench::Megabytes(testing_support::ResidentKilobytes(game.Pid()));

    // Music on again, then "Start New Game".
    session.Click(window, 310, 280);
    if (!testing_support::Eventually([&] { return !bench::FindMusicFile(temp).empty(); })) return 1;
    session.Click(window, 210, 230);
    if (!session.SecondsUntilSize(bench::kGameTitle, kPlaySize, Clock::now())) {
      std::printf("the play screen never came: no figures\n");
      return 1;
    }
    std::this_thread::sleep_for(kSettle);
    playMb = bench::Megabytes(testing_support::ResidentKilobytes(game.Pid()));
    // The fight runs its steps up to the player's turn and then waits for a move that never comes.
    playCpu = bench::CpuLoad(game.Pid(), kCpuWindow);
    std::printf("game VmRSS: title %.1f MB (after the music was switched off %.1f MB), in play %.1f MB\n", titleMb,
                titleSilentMb, playMb);
    std::printf("game CPU on the idle title menu: music on %.4f s/s, music off %.4f s/s; in play, no input %.4f s/s\n",
                musicOnCpu, musicOffCpu, playCpu);
    // Closing the window in play goes back to the title; Child then ends it from there.
    kill(game.Pid(), SIGTERM);
    session.SecondsUntilSize(bench::kGameTitle, kTitleSize, Clock::now(), 5s);
  }

  // The floors, one after the other, so that nothing else runs beside them.
  double windowMb = 0, windowCpu = 0;
  {
    Child floor = session.StartWindowFloor();
    if (!session.SecondsUntilSize(bench::kFloorTitle, kTitleSize, Clock::now())) return 1;
    std::this_thread::sleep_for(kSettle);
    windowMb = bench::Megabytes(testing_support::ResidentKilobytes(floor.Pid()));
    windowCpu = bench::CpuLoad(floor.Pid(), kCpuWindow);
  }
  double midiMb = std::nan(""), midiCpu = std::nan("");
  if (access(bench::kSoundFont, R_OK) == 0) {
    bool playing = false;
    const auto start = Clock::now();
    Child floor = session.StartMidiFloor(playing);
    if (playing) {
      std::printf("bare MIDI player: playing %.0f ms after its start\n", bench::SecondsSince(start) * 1000);
      std::this_thread::sleep_for(kSettle);
      midiMb = bench::Megabytes(testing_support::ResidentKilobytes(floor.Pid()));
      midiCpu = bench::CpuLoad(floor.Pid(), kCpuWindow);
    } else {
      std::printf("the bare MIDI player did not play: its rows are n/a\n");
    }
  } else {
    std::printf("no soundfont at %s: the MIDI player's rows are n/a\n", bench::kSoundFont);
  }
  // The game's own floor: one program with the same window playing the same piece with the same soundfont.
  double windowMusicMb = std::nan("");
  if (access(bench::kSoundFont, R_OK) == 0) {
    bool playing = false;
    Child floor = session.StartWindowMusicFloor(playing);
    if (playing && session.SecondsUntilSize(bench::kMusicFloorTitle, kTitleSize, Clock::now())) {
      std::this_thread::sleep_for(kSettle);
      windowMusicMb = bench::Megabytes(testing_support::ResidentKilobytes(floor.Pid()));
    } else {
      std::printf("the bare window playing music did not come: its row is n/a\n");
    }
  }
  std::printf("floors: window %.1f MB, %.4f CPU s/s idle; MIDI player %.1f MB, %.4f CPU s/s playing\n", windowMb,
              windowCpu, midiMb, midiCpu);
  std::printf("game VmRSS against both floors together (window + MIDI player, %.1f MB): title %.2f, play %.2f\n",
              windowMb + midiMb, titleMb / (windowMb + midiMb), playMb / (windowMb + midiMb));

  bench::TableRow("start to the first picture in the window (median of 5)", Median(gameFirstPictures),
                  "bare SDL window, one frame", Median(floorFirstPictures), "ms");
  bench::TableRow("start to title menu (median of 5)", Median(gameStarts), "bare SDL window, one frame",
                  Median(floorStarts), "ms", 0);
  // The loading tick comes 100 ms after the window opened by design; what is left is the start's own cost.
  bench::TableRow("start to title menu less the 100 ms loading tick", Median(gameStarts) - 100,
                  "bare SDL window, one frame", Median(floorStarts), "ms", 0);
  bench::TableRow("VmRSS at the title menu, music on", titleMb, "bare SDL window playing the same piece", windowMusicMb,
                  "MB");
  bench::TableRow("VmRSS at the title menu, music on", titleMb, "bare SDL window", windowMb, "MB");
  bench::TableRow("VmRSS at the title menu, music on", titleMb, "bare SDL2_mixer MIDI player", midiMb, "MB");
  bench::TableRow("VmRSS in play, music on", playMb, "bare SDL window", windowMb, "MB");
  bench::TableRow("VmRSS in play, music on", playMb, "bare SDL2_mixer MIDI player", midiMb, "MB");
  bench::TableRow("CPU idle at the title menu, music off", musicOffCpu, "bare SDL window, idle", windowCpu, "s/s", 4);
  bench::TableRow("CPU idle at the title menu, music on", musicOnCpu, "bare MIDI player, playing", midiCpu, "s/s", 4);
  bench::TableRow("CPU in play with no input, music on", playCpu, "bare MIDI player, playing", midiCpu, "s/s", 4);
  return 0;
}
