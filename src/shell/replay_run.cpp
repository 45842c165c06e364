// Checking a replay file and playing it at once with no window.
#include "shell/replay_run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/resource_store.h"
#include "platform/virtual_clock.h"

namespace shell {
namespace {

// No sound at all: a replay played at once makes its music and cues without a device to hear them.
class SilentCues : public platform::WavPlayer {
 public:
  void Play(std::span<const std::uint8_t>) override {}
};
class SilentSequencer : public platform::MidiSequencer {
 public:
  int SendCommand(std::string_view) override { return 0; }
};

const char* ScreenName(engine::Screen screen) {
  switch (screen) {
    case engine::Screen::Loading:
      return "loading";
    case engine::Screen::Title:
      return "title";
    case engine::Screen::Play:
      return "play";
    case engine::Screen::GameOver:
      return "game over";
    case engine::Screen::Victory:
      return "victory";
  }
  return "";
}

}  // namespace

// The whole file is kept in memory so that the bytes checked are the very bytes played, even from
// a pipe that can be read only once.
std::optional<std::string> ReadReplayFile(const std::string& path, std::string& refusal) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    refusal = DescribeReplayError(path, {0, std::string("cannot open it: ") + std::strerror(errno)});
    return std::nullopt;
  }
  // No further than one byte past the largest replay: the reader refuses it there.
  std::string bytes;
  char chunk[65536];
  // The last piece is usually short, which makes read fail though it delivered bytes; so the count
  // decides, not the stream's state. The next read then delivers none and ends the loop.
  while (bytes.size() <= MaxReplayBytes && file.read(chunk, sizeof chunk).gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
  }
  std::istringstream check(bytes);
  if (const std::optional<ReplayError> error = CheckReplay(check)) {
    refusal = DescribeReplayError(path, *error);
    return std::nullopt;
  }
  return bytes;
}

std::string FinalState(const Game& game) {
  const engine::Match& m = game.Match;
  // The years are stored from 0 and levels count from 1, so level 1 takes the first entry; a level
  // out of range gives "none" instead of an index outside the array.
  const std::string year = m.Level() >= engine::FirstLevel && m.Level() <= engine::LastLevel
                               ? engine::Years[static_cast<std::size_t>(m.Level() - 1)]
                               : "none";
  return std::string("Final state: screen ") + ScreenName(m.ScreenShown()) + ", year " + year + ", score " +
         std::to_string(m.Score()) + ", your life " + std::to_string(m.PlayerLife()) + ", Morvane's life " +
         std::to_string(m.MorvaneLife());
}

int PlayReplayAtOnce(const std::string& path, std::FILE* out, std::FILE* err) {
  std::string refusal;
  const std::optional<std::string> bytes = ReadReplayFile(path, refusal);
  if (!bytes) {
    std::fprintf(err, "%s\n", refusal.c_str());
    return 2;
  }
  std::istringstream in(*bytes);
  ReplayReader reader(in);
  // The answer can be ignored: these same bytes passed CheckReplay under the same limit. The call
  // is still needed, for the seed and to bring the reader to the first event.
  reader.ReadHeader();

  platform::VirtualClock clock;
  forms::EventLoop loop(clock);
  platform::MersenneRandom numbers;
  ReplayedSeed random(numbers, reader.Seed());
  platform::EmbeddedResourceStore resources;
  SilentCues cues;
  SilentSequencer sequencer;
  ReplayShellOpener opener;
  // The game is given references to the objects above, so they are declared first and outlive it.
  Game game(loop, Services{random, resources, cues, sequencer, opener});
  game.Transcript.MessageShown = [out](const std::string& line) { std::fprintf(out, "%s\n", line.c_str()); };
  // Made before the window loads, so that events let run during loading already come from the
  // replay. Declared after the game and the loop, it is destroyed while both still exist and can
  // detach from them.
  ReplayPlayer player(path, reader, game, loop, &clock);
  game.Window.Load();
  player.RunToEnd();
  game.CleanUp();
  if (player.Failure()) {
    // Flushed first, so that the messages shown up to the failure come before the refusal when
    // both go to one place.
    std::fflush(out);
    std::fprintf(err, "%s\n", player.Failure()->c_str());
    return 2;
  }
  std::fprintf(out, "%s\n", FinalState(game).c_str());
  std::fflush(out);
  return 0;
}

}  // namespace shell
