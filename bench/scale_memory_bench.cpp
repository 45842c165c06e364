// The real program's memory at 1x, 2x and 3x, at the title menu and in play, each against a bare SDL window
// of the same size playing the same piece; and at 1x before and after storms of zooming to 3x and back.
// On a private 3840 by 2160 Xvfb display, so that every factor fits; sound through SDL's dummy driver.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/real_window.h"
#include "support/table.h"

namespace {

using namespace std::chrono_literals;
using bench::Child;
using bench::Clock;
using bench::RealWindowSession;

constexpr auto kSettle = 2s;  // after a screen change, before memory is read
constexpr int kTitleHeight = 392, kPlayHeight = 450;
constexpr int kStorms = 20;  // each from 1x up to 3x and back down

std::string Size(int scale, int height) { return std::to_string(480 * scale) + "x" + std::to_string(height * scale); }

double MegabytesOf(const Child& child) { return bench::Megabytes(testing_support::ResidentKilobytes(child.Pid())); }

// The bare window of that size playing the title piece, its memory once settled; n/a when it did not come.
double FloorMegabytes(RealWindowSession& session, int scale, int height) {
  bool playing = false;
  Child floor = session.StartWindowMusicFloor(playing, scale, height);
  if (!playing || !session.SecondsUntilSize(bench::kMusicFloorTitle, Size(scale, height), Clock::now())) {
    return std::nan("");
  }
  std::this_thread::sleep_for(kSettle);
  return MegabytesOf(floor);
}

}  // namespace

int main() {
  if (const std::string missing = RealWindowSession::Missing(); !missing.empty()) {
    std::printf("skipped: %s is not installed\n", missing.c_str());
    return 0;
  }
  if (access(bench::kSoundFont, R_OK) != 0) {
    std::printf("skipped: no soundfont at %s for the floor\n", bench::kSoundFont);
    return 0;
  }
  RealWindowSession session("3840x2160x24");
  if (const std::string problem = session.Problem(); !problem.empty()) {
    std::printf("skipped: %s\n", problem.c_str());
    return 0;
  }

  for (int scale : {1, 2, 3}) {
    double titleMb = std::nan(""), playMb = std::nan("");
    {
      std::filesystem::path temp;
      Child game = session.StartGame(temp, scale);
      if (!session.SecondsUntilSize(bench::kGameTitle, Size(scale, kTitleHeight), Clock::now())) {
        std::printf("the title menu never came at %dx: no figures\n", scale);
        return 1;
      }
      std::this_thread::sleep_for(kSettle);
      titleMb = MegabytesOf(game);
      session.Click(session.WindowId(bench::kGameTitle), 210 * scale, 230 * scale);
      if (!session.SecondsUntilSize(bench::kGameTitle, Size(scale, kPlayHeight), Clock::now())) {
        std::printf("the play screen never came at %dx: no figures\n", scale);
        return 1;
      }
      std::this_thread::sleep_for(kSettle);
      playMb = MegabytesOf(game);
    }
    const double titleFloor = FloorMegabytes(session, scale, kTitleHeight);
    const double playFloor = FloorMegabytes(session, scale, kPlayHeight);
    const std::string at = " at " + std::to_string(scale) + "x";
    bench::TableRow("VmRSS at the title menu, music on" + at, titleMb,
                    "bare SDL window of that size playing the same piece", titleFloor, "MB");
    bench::TableRow("VmRSS in play, music on" + at, playMb, "bare SDL window of that size playing the same piece",
                    playFloor, "MB");
  }

  // Zoom storms: the title menu at 1x, then up to 3x and back down, again and again, then 1x to settle.
  std::filesystem::path temp;
  Child game = session.StartGame(temp, 1);
  if (!session.SecondsUntilSize(bench::kGameTitle, Size(1, kTitleHeight), Clock::now())) return 1;
  const std::string window = session.WindowId(bench::kGameTitle);
  std::this_thread::sleep_for(kSettle);
  const double beforeMb = MegabytesOf(game);
  double peakMb = beforeMb;
  for (int storm = 0; storm < kStorms; ++storm) {
    for (const auto& [key, scale] :
         {std::pair{"ctrl+plus", 2}, {"ctrl+plus", 3}, {"ctrl+minus", 2}, {"ctrl+minus", 1}}) {
      session.Key(window, key);
      if (!session.SecondsUntilSize(bench::kGameTitle, Size(scale, kTitleHeight), Clock::now(), 5s)) {
        std::printf("the window did not zoom to %dx: no figures\n", scale);
        return 1;
      }
      peakMb = std::max(peakMb, MegabytesOf(game));
    }
  }
  std::this_thread::sleep_for(kSettle);
  const double afterMb = MegabytesOf(game);
  std::printf("zoom storms: %d times 1x to 3x and back; VmRSS at 1x before %.1f MB, highest %.1f MB, after %.1f MB\n",
              kStorms, beforeMb, peakMb, afterMb);
  bench::TableRow("VmRSS at the title at 1x after " + std::to_string(kStorms) + " zoom storms to 3x", afterMb,
                  "the same before the storms", beforeMb, "MB");
  return 0;
}
