// The whole game on the real sound device, sequencer and shell when the machine lets it down: no sound
// device, no soundfont, awkward temporary folders, its files taken away or replaced, no xdg-open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/fluid_sequencer.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_shell_opener.h"
#include "support/game_harness.h"
#include "support/media_helpers.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;
using testkit::ScratchDir;

// The game on the real sound stack (SDL's dummy or a missing sound driver), in virtual time.
struct RealSoundGame {
  explicit RealSoundGame(std::optional<std::vector<std::string>> soundFonts = std::nullopt)
      : sequencer(audio, soundFonts ? *soundFonts : platform::FluidSequencer::DefaultSoundFonts()) {
    loop.SetPainter([] {});
  }

  void StartProgram() {
    game.Window.Load();
    testkit::QueueOrderlyPatternDraws(random);
    loop.AdvanceBy(100);
    random.SetFallback(0.0f);
  }

  // Plays the first year to its decision and back to the title screen.
  void PlayAYear() {
    forms::DeliverClick(game.Window.StartNewGame);
    for (int ms = 0; ms < 60000 && game.Match.TurnState != engine::TurnState::PlayersTurn; ms += 10) loop.AdvanceBy(10);
    ASSERT_EQ(game.Match.TurnState, engine::TurnState::PlayersTurn);
    for (int move = 0; move < 6; ++move) {
      forms::DeliverClick(game.Window.Actions[move == 3 ? 4 : move]);
      for (int ms = 0; ms < 60000 && game.Match.TurnState != engine::TurnState::PlayersTurn &&
                       game.Match.TurnState != engine::TurnState::NoTurn;
           ms += 50) {
        loop.AdvanceBy(50);
      }
    }
    forms::CloseForm(game.Window);
    ASSERT_EQ(game.Window.Height, 6255);
  }

  testkit::PrivateTemp temp;
  testkit::VirtualClock clock{3600.0};
  testkit::VirtualLoop loop{clock};
  testkit::ScriptedRandom random;
  platform::EmbeddedResourceStore resources;
  platform::SdlAudio audio;
  platform::SdlWavPlayer wavPlayer{audio};
  platform::FluidSequencer sequencer;
  testkit::RecordingShellOpener shellOpener;
  shell::Game game{loop, shell::Services{random, resources, wavPlayer, sequencer, shellOpener}};
};

TEST(Faults, NoSoundDeviceTheGamePlaysOnSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  RealSoundGame g;
  EXPECT_FALSE(g.audio.IsOpen());
  g.StartProgram();
  EXPECT_EQ(g.game.Music.MusicOpen, 0);
  EXPECT_TRUE(g.game.Window.MusicTimer.Enabled()) << "the music will be tried again in a minute";
  g.PlayAYear();
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_TRUE(g.loop.Quitting());
}

TEST(Faults, NoSoundfontTheGamePlaysOnWithoutMusic) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RealSoundGame g(std::vector<std::string>{"/no/such/font.sf2"});
  g.StartProgram();
  EXPECT_EQ(g.game.Music.MusicOpen, 0);
  g.PlayAYear();
}

TEST(Faults, ATemporaryFolderWithBlanksAndAQuotationMarkStillPlaysTheMusic) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ScratchDir base;
  const std::string awkward = base / "my \"temp\" files";
  fs::create_directory(awkward);
  ScopedEnv temp("TEMP", awkward);
  RealSoundGame g;
  // The fixture's own TEMP is replaced by the awkward one for this program.
  ScopedEnv again("TEMP", awkward);
  g.StartProgram();
  ASSERT_EQ(g.game.Files.TempDir.rfind(awkward, 0), 0u);
  EXPECT_EQ(g.game.Music.MusicOpen, 1) << "the quoted path reaches the sequencer whole";
  EXPECT_TRUE(fs::exists(g.game.Files.TempDir + "brimmock.txt"));
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_FALSE(fs::exists(g.game.Files.TempDir + "brimmock.txt"));
}

TEST(Faults, FilesTakenAwayOrReplacedByFoldersWhileTheGameRuns) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RealSoundGame g;
  g.StartProgram();
  const std::string dir = g.game.Files.TempDir;
  fs::remove(dir + "brimmock.txt");
  fs::remove(dir + "bmk_midi.tmp");
  fs::create_directory(dir + "bmk_midi.tmp");
  std::ofstream(dir + "bmk_midi.tmp/someone-elses.txt") << "keep me";

  g.PlayAYear();  // every screen change selects music over the folder
  EXPECT_EQ(g.game.Music.MusicOpen, 0) << "a folder is no tune";
  forms::DeliverClick(g.game.Window.InstructionsButton);
  EXPECT_EQ(g.shellOpener.targets.back(), dir + "brimmock.txt") << "asked for, although it is gone";
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_TRUE(g.loop.Quitting());
  EXPECT_TRUE(fs::is_directory(dir + "bmk_midi.tmp")) << "what the game did not make is left alone";
  EXPECT_TRUE(fs::exists(dir + "bmk_midi.tmp/someone-elses.txt"));
}

TEST(Faults, NoWritableFolderAtAllTheGamePlaysOn) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RealSoundGame g;
  g.StartProgram();
  // Nothing can be created here, not even by root: the files go nowhere and the game goes on.
  testkit::ScopedCurrentDir nowhere("/proc");
  g.game.Files.TempDir = "";
  g.game.ApplyMusicSetting();
  EXPECT_EQ(g.game.Music.MusicOpen, 0);
  g.PlayAYear();
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_TRUE(g.loop.Quitting());
}

TEST(Faults, NoXdgOpenTheLinksDoNothing) {
  ScratchDir emptyPath;
  ScopedEnv path("PATH", emptyPath.Path());
  platform::SdlShellOpener opener;
  opener.Open("http://brimmock.example/");
  opener.Open("mailto:mail@brimmock.example");
  opener.Open("/tmp/brimmock.txt");
  SUCCEED() << "no crash and no wait without a desktop opener";
}

}  // namespace
