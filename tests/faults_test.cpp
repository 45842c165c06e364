// The whole game on the real sound device, sequencer and shell when the machine lets it down: no sound
// device, no soundfont, awkward temporary folders, its files taken away, replaced or swapped for links, a
// full disk or a file-size limit, no xdg-open.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/diagnostic_log.h"
#include "platform/linux/fluid_sequencer.h"
#include "platform/linux/shell_opener.h"
#include "platform/sdl/audio.h"
#include "support/child_process.h"
#include "support/media_helpers.h"
#include "testkit/headless_game.h"

namespace {

namespace fs = std::filesystem;
using media_test::Bytes;
using media_test::ReadFile;
using media_test::WriteFile;
using testkit::HeadlessGame;
using testkit::ScopedEnv;
using testkit::ScratchDir;

// The names in a directory, sorted.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

// Plays a year's first turn, goes back to the title and lets its music come round once more: every way
// the music file is written and played.
void PlayAndGoBackToTheTitle(HeadlessGame& h) {
  h.random.SetFallback(0.0f);
  h.Click(h.form.StartNewGame);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  forms::CloseForm(h.form);
  ASSERT_EQ(h.form.Height, 6255);
  // The music timer's interval is 60000 ms, so this much virtual time brings the title tune round
  // for its restart.
  h.loop.AdvanceBy(60000);
}

// The game on the real sound stack (SDL's dummy or a missing sound driver), in virtual time.
struct RealSoundGame {
  // Without an argument the default soundfonts are used. A given list takes their place, so a test
  // can name a font that does not exist, whatever the machine has installed.
  explicit RealSoundGame(std::optional<std::vector<std::string>> soundFonts = std::nullopt)
      : sequencer(audio, soundFonts ? *soundFonts : platform::FluidSequencer::DefaultSoundFonts()) {
    loop.SetPainter([] {});
  }

  void StartProgram() {
    game.Window.Load();
    // Loading runs on the tick 100 ms after Load and takes its pattern draws then, so they are
    // queued before time moves. Only afterwards does the fallback answer each draw that is not
    // queued with 0, which gives the player the first move.
    testkit::QueueOrderlyPatternDraws(random);
    loop.AdvanceBy(100);
    random.SetFallback(0.0f);
  }

  // Plays the first year to its decision and back to the title screen.
  void PlayAYear() {
    forms::DeliverClick(game.Window.StartNewGame);
    for (int ms = 0; ms < 60000 && game.Match.Turn() != engine::TurnState::PlayersTurn; ms += 10) loop.AdvanceBy(10);
    ASSERT_EQ(game.Match.Turn(), engine::TurnState::PlayersTurn);
    for (int move = 0; move < 6; ++move) {
      // The six clicks go to indexes 0, 1, 2, 4, 4 and 5. Each is followed by a wait of up to 60 s
      // of virtual time for the player's next turn. At NoTurn the wait ends at once, and the
      // remaining clicks follow without time passing.
      forms::DeliverClick(game.Window.Actions[move == 3 ? 4 : move]);
      for (int ms = 0; ms < 60000 && game.Match.Turn() != engine::TurnState::PlayersTurn &&
                       game.Match.Turn() != engine::TurnState::NoTurn;
           ms += 50) {
        loop.AdvanceBy(50);
      }
    }
    forms::CloseForm(game.Window);
    ASSERT_EQ(game.Window.Height, 6255);
  }

  // Members are built in this order and destroyed in reverse. The private TEMP must stand before
  // the game reads it and must outlast the game, and the clock, the loop and the audio must exist
  // before the members built from them. The game comes last, so it is destroyed first, while
  // everything it uses is still there.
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
  // The driver is named before the fixture is built, because the audio is set up in the fixture's
  // constructor; named afterwards, it would come too late.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  RealSoundGame g;
  EXPECT_FALSE(g.audio.HasDevice());
  g.StartProgram();
  EXPECT_FALSE(g.game.Music.MusicOpen);
  EXPECT_TRUE(g.game.Window.MusicTimer.Enabled()) << "the music will be tried again in a minute";
  g.PlayAYear();
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_TRUE(g.loop.Quitting());
}

TEST(Faults, NoSoundfontTheGamePlaysOnWithoutMusic) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RealSoundGame g(std::vector<std::string>{"/no/such/font.sf2"});
  g.StartProgram();
  EXPECT_FALSE(g.game.Music.MusicOpen);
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
  // The path reaches the sequencer inside a text command, where a blank or a quotation mark could
  // end it early.
  EXPECT_TRUE(g.game.Music.MusicOpen) << "the quoted path reaches the sequencer whole";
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
  // A folder under the music file's name cannot be opened for writing, and the file put inside it
  // keeps a plain remove from deleting it. Only a recursive removal could, and the checks at the
  // end would catch that.
  fs::create_directory(dir + "bmk_midi.tmp");
  std::ofstream(dir + "bmk_midi.tmp/someone-elses.txt") << "keep me";

  g.PlayAYear();  // every screen change selects music over the folder
  EXPECT_FALSE(g.game.Music.MusicOpen) << "a folder is no tune";
  forms::DeliverClick(g.game.Window.InstructionsButton);
  EXPECT_EQ(g.shellOpener.targets, std::vector<std::string>{}) << "the document is gone: nothing to open";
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
  // Selecting the music again makes the game meet the unwritable folder at once; until then
  // MusicOpen could still stand for the tune opened at start-up.
  g.game.ApplyMusicSetting();
  EXPECT_FALSE(g.game.Music.MusicOpen);
  g.PlayAYear();
  forms::DeliverClick(g.game.Window.ExitGame);
  EXPECT_TRUE(g.loop.Quitting());
}

// Without xdg-open, or with one that finds no program for the target, nothing opens and the window
// shows nothing, but the diagnostic log says why.
TEST(Faults, NoDesktopOpenerTheLinksDoNothingAndTheLogSaysWhy) {
  ScratchDir bin;
  media_test::WriteFile(bin / "xdg-open", media_test::Bytes("#!/bin/sh\nexit 3\n"));
  ::chmod((bin / "xdg-open").c_str(), 0755);
  // Open can return before the outcome of xdg-open is known, so the log line may arrive later and
  // from another thread. The lock guards the list, and saidSoFar hands out a copy of it.
  std::mutex lock;
  std::vector<std::string> said;
  platform::DiagnosticLog::Enable(true);
  platform::DiagnosticLog::RedirectTo([&](std::string_view line) {
    const std::lock_guard hold(lock);
    said.emplace_back(line);
  });
  const auto saidSoFar = [&] {
    const std::lock_guard hold(lock);
    return said;
  };
  for (const bool installed : {false, true}) {
    ScopedEnv path("PATH", installed ? bin.Path() : ScratchDir().Path());
    platform::XdgShellOpener opener;
    // The return value tells only whether xdg-open could be started: 1 without it, but 0 for the
    // script that then exits with 3. That status shows up in the log alone. The list grows over
    // both passes, to one line and then two.
    EXPECT_EQ(opener.Open("/tmp/brimmock.txt"), installed ? 0 : 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return saidSoFar().size() == (installed ? 2u : 1u); }));
    EXPECT_NE(saidSoFar().back().find(installed ? "xdg-open could not open file:///tmp/brimmock.txt (its status 3)"
                                                : "file:///tmp/brimmock.txt not opened, xdg-open cannot be started"),
              std::string::npos)
        << saidSoFar().back();
  }
  // The log outlives this test and its callback refers to the local lock and list, so it is
  // unhooked before they go.
  platform::DiagnosticLog::RedirectTo(nullptr);
  platform::DiagnosticLog::Enable(false);
}

TEST(Faults, FilesInTheWayThatThisRunDidNotWriteAreNeitherPlayedNorOpened) {
  for (const bool bareNames : {false, true}) {
    SCOPED_TRACE(bareNames ? "an earlier run's files in the current folder, with no temporary folder"
                           : "someone else's files in the game's own folder");
    ScratchDir current;
    HeadlessGame h;
    h.StartProgram();
    // Declared after the scratch folder, so that the old current folder is back before the scratch
    // folder is taken down.
    std::optional<testkit::ScopedCurrentDir> inCurrent;
    if (bareNames) {
      inCurrent.emplace(current.Path());
      h.game.Files.TempDir = "";
    } else {
      fs::remove(h.game.Files.TempDir + "bmk_midi.tmp");
      fs::remove(h.game.Files.TempDir + "brimmock.txt");
    }
    const std::string dir = h.game.Files.TempDir;
    // MThd is how a MIDI file begins, so a look at the first bytes would not tell this file from a
    // tune of the game's.
    WriteFile(dir + "bmk_midi.tmp", Bytes("MThd a stale tune"));
    WriteFile(dir + "brimmock.txt", Bytes("stale notes"));
    const std::size_t opened = h.OpenedFiles().size();

    h.Click(h.form.InstructionsButton);
    PlayAndGoBackToTheTitle(h);
    EXPECT_EQ(h.OpenedFiles().size(), opened) << "no screen plays a file this run did not write";
    EXPECT_FALSE(h.game.Music.MusicOpen);
    EXPECT_TRUE(h.form.MusicTimer.Enabled()) << "the music is tried again as when the sequencer fails";
    EXPECT_EQ(h.shellOpener.targets, std::vector<std::string>{}) << "the stale document is not opened";
    h.Click(h.form.ExitGame);
    EXPECT_TRUE(h.loop.Quitting());
    EXPECT_EQ(ReadFile(dir + "bmk_midi.tmp"), Bytes("MThd a stale tune")) << "and left alone";
    EXPECT_EQ(ReadFile(dir + "brimmock.txt"), Bytes("stale notes"));
  }
}

TEST(Faults, TheGamesFolderSwappedForALinkWhileItRunsReceivesNothing) {
  HeadlessGame h;
  h.StartProgram();
  const std::string dir = h.game.Files.TempDir;
  // TempDir ends in a slash. Without it the name means the folder entry itself, which rename can
  // move and a link can replace; with it, the name would lead through a link to its target.
  const std::string folder = dir.substr(0, dir.size() - 1);
  ScratchDir elsewhere;
  WriteFile(elsewhere / "brimmock.txt", Bytes("someone else's notes"));
  fs::rename(folder, folder + "-moved");
  fs::create_symlink(elsewhere.Path(), folder);
  const std::size_t opened = h.OpenedFiles().size();

  h.Click(h.form.InstructionsButton);
  PlayAndGoBackToTheTitle(h);
  h.Click(h.form.ExitGame);
  h.game.Files.RemovePrivateDirs();
  EXPECT_EQ(Entries(elsewhere.Path()), std::vector<std::string>{"brimmock.txt"}) << "nothing written there";
  EXPECT_EQ(ReadFile(elsewhere / "brimmock.txt"), Bytes("someone else's notes"));
  EXPECT_EQ(h.OpenedFiles().size(), opened) << "what the path leads to now is not the game's";
  EXPECT_EQ(h.shellOpener.targets, std::vector<std::string>{}) << "someone else's notes are not opened";
  EXPECT_TRUE(fs::is_symlink(folder));
  // The old path no longer reaches this folder, so finding it empty shows that the clean-up got to
  // the files by another way than that path.
  EXPECT_EQ(Entries(folder + "-moved"), std::vector<std::string>{}) << "the game's own files were cleared all the same";
}

TEST(Faults, AFileSizeLimitLeavesNoPieceOfTheTuneOrTheDocument) {
  // The limit and the ignored signal would hold for all later tests in this process, so a child
  // takes them on. Failed expectations in the child would not reach the parent's report, so it
  // returns its findings as bits of the exit status: 9, for example, is 1 + 8, a tune played and a
  // piece left behind.
  const pid_t child = ::fork();
  if (child == 0) {
    // The title tune and the document are both longer than the limit; the program ignores the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write beyond 4096 bytes stops short or fails instead of ending
    // the child, and the game has to deal with that.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int outcome = 0;
    {
      testkit::HeadlessGame h;
      h.StartProgram();
      h.Click(h.form.InstructionsButton);
      if (std::ranges::any_of(h.sequencer.commands, [](const std::string& c) { return c[0] == 'o'; })) outcome |= 1;
      if (!h.shellOpener.targets.empty()) outcome |= 2;
      // Before the game clears its folder away on its way out, the folder holds no piece of either.
      const std::string folder = h.game.Files.TempDir;
      // Without a folder the two names below would be looked up in the current one and prove
      // nothing, so this case has its own bit.
      if (folder.empty()) outcome |= 4;
      for (const char* name : {"bmk_midi.tmp", "brimmock.txt"}) {
        if (fs::exists(folder + name)) outcome |= 8;
      }
    }
    ::_exit(outcome);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a piece of the tune was played, 2: a piece of the document was opened, "
                                       "4: no private folder, 8: a piece was left in the folder";
}

TEST(Faults, AFileSizeLimitDoesNotEndTheProgram) {
  using namespace std::chrono_literals;
  ScratchDir temp;
  // The shell counts the limit in blocks of 512 bytes, so 4 of them are 2048 bytes. exec then puts
  // the program in the shell's place under the same process id, so the signal and the waits below
  // reach the program itself. $0 is the word after the script, here the program's path.
  testing_support::Child game = testing_support::Spawn(
      {"/bin/sh", "-c", "ulimit -f 4 && exec \"$0\"", BRIMMOCK_PROGRAM}, {{"TEMP", temp.Path()},
                                                                          {"TMP", temp.Path()},
                                                                          {"TMPDIR", temp.Path()},
                                                                          {"SDL_VIDEODRIVER", "dummy"},
                                                                          {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_GT(game.Pid(), 0);
  // The title tune is written right after the folder is made, and fails: the program must live on.
  const auto deadline = testing_support::Clock::now() + 20s;
  while (fs::is_empty(temp.Path()) && testing_support::Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(fs::is_empty(temp.Path())) << "the program made no folder";
  ASSERT_EQ(game.WaitFor(1s), std::nullopt) << "the program ended under the limit";
  ::kill(game.Pid(), SIGTERM);
  const std::optional<int> status = game.WaitFor(20s);
  ASSERT_TRUE(status.has_value());
  // SIGTERM must lead to an ordinary exit with 0 and not to death by the signal, which would leave
  // no chance to clear the folder away.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{}) << "the folder is cleared away";
}

}  // namespace
