// Ways out that cut into something else: a close, two closes or the desktop's end request run inside the
// event pass of a screen change, and an exception that leaves the game behind. Afterwards nothing is
// written, opened or played, and the clean-up leaves TEMP as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "testkit/headless_game.h"

namespace {

namespace fs = std::filesystem;
using testkit::HeadlessGame;

enum class Request { OneClose, TwoCloses, EndRequest };

struct ScreenChange {
  const char* name;
  std::function<void(HeadlessGame&)> before;  // brings the game to the moment before the change
  std::function<void(HeadlessGame&)> change;  // the change, which lets pending events run
};

void StartAFight(HeadlessGame& g) {
  g.StartProgram();
  g.Click(g.form.StartNewGame);
  ASSERT_TRUE(g.WaitForPlayersTurn());
}

const ScreenChange kChanges[] = {
    {"start-up", [](HeadlessGame&) {}, [](HeadlessGame& g) { g.form.Load(); }},
    {"loading",
     [](HeadlessGame& g) {
       g.form.Load();
       testkit::QueueOrderlyPatternDraws(g.random);
     },
     [](HeadlessGame& g) { g.game.LoadAssets(); }},
    {"Start New Game", [](HeadlessGame& g) { g.StartProgram(); },
     [](HeadlessGame& g) { g.Click(g.form.StartNewGame); }},
    {"Continue Game",
     [](HeadlessGame& g) {
       StartAFight(g);
       forms::CloseForm(g.form);
     },
     [](HeadlessGame& g) { g.Click(g.form.ContinueGame); }},
    // The first close of a fight goes back to the title screen, whose event pass runs the next request.
    {"back to the title", StartAFight, [](HeadlessGame& g) { g.loop.RunPending(); }},
    {"game over", StartAFight, [](HeadlessGame& g) { g.game.Match.ShowGameOverScreen(); }},
    {"victory", StartAFight, [](HeadlessGame& g) { g.game.Match.ShowVictoryScreen(); }},
};

TEST(WaysOut, ARequestInsideAScreenChangeLeavesNothingWrittenOpenOrPlaying) {
  for (const ScreenChange& c : kChanges) {
    for (Request request : {Request::OneClose, Request::TwoCloses, Request::EndRequest}) {
      const std::string name = std::string(c.name) + ", request " + std::to_string(static_cast<int>(request));
      HeadlessGame g;
      g.random.SetFallback(0.0f);
      c.before(g);
      if (HasFatalFailure()) return;
      // In a fight the first close only goes back to the title screen.
      const bool inFight = g.game.Match.GameActive();
      if (request == Request::EndRequest) {
        forms::PostEndRequest(g.form, g.loop);
      } else {
        forms::PostCloseRequest(g.form, g.loop);
        if (request == Request::TwoCloses || inFight) forms::PostCloseRequest(g.form, g.loop);
      }
      const std::size_t commandsBefore = g.sequencer.commands.size();
      c.change(g);
      g.loop.RunPending();

      ASSERT_TRUE(g.form.Closed) << name;
      EXPECT_TRUE(g.loop.Quitting()) << name;
      EXPECT_FALSE(g.game.Music.MusicOpen) << name;
      const std::string dir = g.game.Files.TempDir;
      EXPECT_FALSE(fs::exists(dir + "bmk_midi.tmp")) << name << ": the music file was written again";
      EXPECT_FALSE(fs::exists(dir + "brimmock.txt")) << name;
      // Whatever the interrupted handler went on to do, the sequencer opened nothing after the close.
      for (std::size_t i = commandsBefore; i < g.sequencer.commands.size(); ++i) {
        EXPECT_NE(g.sequencer.commands[i].rfind("open", 0), 0u) << name << ": " << g.sequencer.commands[i];
      }
      g.game.CleanUp();
      EXPECT_TRUE(fs::is_empty(g.Dir())) << name << ": TEMP is not as it was";
    }
  }
}

// A player's sound device that runs out of memory in the middle of a fight.
class FailingWavPlayer : public platform::WavPlayer {
 public:
  void Play(std::span<const std::uint8_t>) override {
    if (fail) throw std::bad_alloc();
  }
  bool fail = false;
};

TEST(WaysOut, AnExceptionThatLeavesTheGameBehindStillRemovesItsFiles) {
  testkit::PrivateTemp temp;
  testkit::VirtualClock clock{3600.0};
  testkit::VirtualLoop loop{clock};
  platform::MersenneRandom random;
  platform::EmbeddedResourceStore resources;
  FailingWavPlayer cues;
  testkit::RecordingSequencer sequencer;
  testkit::RecordingShellOpener shell;
  bool thrown = false;
  try {
    shell::Game game{loop, shell::Services{random, resources, cues, sequencer, shell}};
    game.Window.Load();
    loop.AdvanceBy(100);
    ASSERT_TRUE(fs::exists(game.Files.TempDir + "bmk_midi.tmp"));
    cues.fail = true;
    forms::DeliverClick(game.Window.StartNewGame);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  ASSERT_TRUE(thrown);
  EXPECT_TRUE(fs::is_empty(temp.Dir()));
}

}  // namespace
