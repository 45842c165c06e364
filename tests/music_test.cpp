// Music: the sequencer commands, the music file and MusicTimer through every state (Silent, Playing,
// Retrying), in virtual time.
#include "media/music.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "forms/event_loop.h"
#include "support/media_helpers.h"
#include "testkit/doubles.h"
#include "testkit/virtual_time.h"

namespace {

using media_test::Bytes;
using media_test::ReadFile;

// The music under test is declared last because it is built from the timer, the sequencer and the
// files above it, and reads the check box through a lambda whenever it needs it.
struct MusicFixture : ::testing::Test {
  MusicFixture() {
    // Each track has its own text, so the contents of the music file tell which piece was written.
    for (std::int16_t track = 2; track <= 9; ++track)
      store.resources[track] = Bytes("MThd tune " + std::to_string(track));
    std::filesystem::create_directory(scratch / "dir with blanks");
    files.TempDir = scratch / "dir with blanks/";
    musicEnabled = true;
    // The timer has to be known to the virtual loop, or advancing the time would not fire it. Its
    // Tick is wired to RestartMusic by hand here.
    loop.AddTimer(restartTimer);
    restartTimer.Tick = [this] { music.RestartMusic(); };
  }

  // Built anew on each call, because a test changes TempDir on the way. The folder must end in a
  // slash, as the file name is simply appended.
  std::string MusicFile() const { return files.TempDir + "bmk_midi.tmp"; }
  std::string OpenCommand() const { return "open \"" + MusicFile() + "\" type sequencer alias song"; }

  // Reads the state from the open flag and the timer together. A combination outside the three
  // states is spelled out, such as "MusicOpen true with MusicTimer off 0", so a failed comparison
  // shows what was found.
  std::string State() const {
    const bool armed = restartTimer.Enabled() && restartTimer.Interval() == 60000;
    const bool stopped = !restartTimer.Enabled() && restartTimer.Interval() == 0;
    if (music.MusicOpen && armed) return "Playing";
    if (!music.MusicOpen && armed) return "Retrying";
    if (!music.MusicOpen && stopped) return "Silent";
    return std::string("MusicOpen ") + (music.MusicOpen ? "true" : "false") + " with MusicTimer " +
           (restartTimer.Enabled() ? "on " : "off ") + std::to_string(restartTimer.Interval());
  }

  // The commands sent since the last call, "close song", "play song" and the open command of the
  // music file written as C, P and O.
  std::string TakeCommands() {
    // Opening and playing gives "OP", and "COP" when a piece was open before. An unexpected
    // command is kept whole in brackets, so that it spoils the comparison and can be read there.
    // The record is emptied for the next call.
    std::string codes;
    for (const std::string& command : sequencer.commands) {
      if (command == "close song") {
        codes += 'C';
      } else if (command == "play song") {
        codes += 'P';
      } else if (command == OpenCommand()) {
        codes += 'O';
      } else {
        codes += "[" + command + "]";
      }
    }
    sequencer.commands.clear();
    return codes;
  }

  testkit::ScratchDir scratch;
  media_test::MapResourceStore store;
  testkit::VirtualClock clock;
  testkit::VirtualLoop loop{clock};
  forms::Timer restartTimer{"Timer3"};
  bool musicEnabled = true;  // "Music Enabled?"
  testkit::RecordingSequencer sequencer;
  platform::TempFiles files{store};
  media::Music music{restartTimer, [this] { return musicEnabled; }, sequencer, files};
};

TEST_F(MusicFixture, EveryTransitionOfTheStateTable) {
  enum class Action { SelectThree, SelectThreeUnchecked, SelectSilence, Tick };
  struct Case {
    const char* from;
    Action action;
    // What the sequencer answers to "play song": 0 is success, and 263 stands for a failure, after
    // which the device no longer counts as open. That is why the rows from Retrying begin without
    // a C.
    int playAnswer;
    const char* commands;
    const char* to;
    // Selecting silence removes the file, while a selection with the box unchecked leaves the file
    // as it was: still track 7 from the set-up, or none when starting from Silent.
    std::optional<std::int16_t> fileTrack;  // the piece in the music file afterwards, nullopt when absent
  } cases[] = {
      {"Silent", Action::SelectThree, 0, "OP", "Playing", 3},
      {"Playing", Action::SelectThree, 0, "COP", "Playing", 3},
      {"Retrying", Action::SelectThree, 0, "OP", "Playing", 3},
      {"Silent", Action::SelectThree, 263, "OP", "Retrying", 3},
      {"Playing", Action::SelectThree, 263, "COP", "Retrying", 3},
      {"Retrying", Action::SelectThree, 263, "OP", "Retrying", 3},
      {"Silent", Action::SelectThreeUnchecked, 0, "", "Silent", std::nullopt},
      {"Playing", Action::SelectThreeUnchecked, 0, "C", "Silent", 7},
      {"Retrying", Action::SelectThreeUnchecked, 0, "", "Silent", 7},
      {"Silent", Action::SelectSilence, 0, "", "Silent", std::nullopt},
      {"Playing", Action::SelectSilence, 0, "C", "Silent", std::nullopt},
      {"Retrying", Action::SelectSilence, 0, "", "Silent", std::nullopt},
      {"Silent", Action::Tick, 0, "", "Silent", std::nullopt},
      {"Playing", Action::Tick, 0, "COP", "Playing", 7},
      {"Retrying", Action::Tick, 0, "OP", "Playing", 7},
      {"Retrying", Action::Tick, 263, "OP", "Retrying", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " row " + std::to_string(&c - cases));
    // Reach the starting state from silence, with the title piece for the playing states.
    musicEnabled = true;
    // The answer is reset and silence selected first, so that neither the state nor the file of
    // the previous row carries over.
    sequencer.playAnswer = 0;
    music.SelectMusic(engine::MusicTrack{0});
    if (std::string(c.from) != "Silent") {
      // The starting state follows from the answer to the title piece: success gives Playing and
      // 263 gives Retrying.
      sequencer.playAnswer = std::string(c.from) == "Playing" ? 0 : 263;
      music.SelectMusic(engine::MusicTrack{7});
    }
    ASSERT_EQ(State(), c.from);
    // Throws away the commands of the set-up, so that those compared below come from the action
    // alone.
    TakeCommands();

    sequencer.playAnswer = c.playAnswer;
    switch (c.action) {
      case Action::SelectThree:
        music.SelectMusic(engine::MusicTrack{3});
        break;
      case Action::SelectThreeUnchecked:
        musicEnabled = false;
        music.SelectMusic(engine::MusicTrack{3});
        break;
      case Action::SelectSilence:
        music.SelectMusic(engine::MusicTrack{0});
        break;
      case Action::Tick:
        // One full interval of the timer. From Silent it passes without a command, since the timer
        // is off.
        loop.AdvanceBy(60000);
        break;
    }
    EXPECT_EQ(TakeCommands(), c.commands);
    EXPECT_EQ(State(), c.to);
    // A missing file reads as nullopt, so this one comparison covers both the contents and the
    // absence of the file.
    EXPECT_EQ(ReadFile(MusicFile()), c.fileTrack ? std::optional(store.resources[*c.fileTrack]) : std::nullopt);
  }
}

TEST_F(MusicFixture, TheOpenCommandQuotesTheWholePath) {
  // The first case names the file without a folder, so the current directory is moved into the
  // scratch folder to keep the file from landing elsewhere.
  const testkit::ScopedCurrentDir inScratch(scratch.Path());
  struct Case {
    std::string tempDir;
    std::string command;
  } cases[] = {
      {"", "open \"bmk_midi.tmp\" type sequencer alias song"},
      {scratch / "dir with blanks/",
       "open \"" + (scratch / "dir with blanks/bmk_midi.tmp") + "\" type sequencer alias song"},
  };
  for (const Case& c : cases) {
    files.TempDir = c.tempDir;
    music.SelectMusic(engine::MusicTrack{9});
    // There is no close in front, because both rounds begin in silence.
    EXPECT_EQ(sequencer.commands, (std::vector<std::string>{c.command, "play song"}));
    EXPECT_EQ(ReadFile(MusicFile()), store.resources[9]);
    // Closes the piece and removes its file while TempDir still points to it; after the change of
    // folder the old file would no longer be found.
    music.SelectMusic(engine::MusicTrack{0});
    EXPECT_FALSE(std::filesystem::exists(MusicFile()));
    sequencer.commands.clear();
  }
}

TEST_F(MusicFixture, MusicTimerRestartsThePieceEverySixtySecondsFromTheLastSelection) {
  music.SelectMusic(engine::MusicTrack{7});
  TakeCommands();
  loop.AdvanceBy(59999);
  EXPECT_EQ(TakeCommands(), "");
  loop.AdvanceBy(1);
  EXPECT_EQ(TakeCommands(), "COP");
  loop.AdvanceBy(30000);
  // Without the fresh countdown the old one would have fired at 120 s, within the next 59999 ms,
  // where no command is expected.
  music.SelectMusic(engine::MusicTrack{2});  // a new screen at 90 s: its piece restarts at 150 s
  EXPECT_EQ(TakeCommands(), "COP");
  loop.AdvanceBy(59999);
  EXPECT_EQ(TakeCommands(), "");
  loop.AdvanceBy(1);
  EXPECT_EQ(TakeCommands(), "COP");
  EXPECT_EQ(ReadFile(MusicFile()), store.resources[2]) << "a restart plays the file without writing it again";

  music.SelectMusic(engine::MusicTrack{0});
  // Five intervals go by, and the single C is the close from selecting silence, so the timer does
  // not restart anything.
  loop.AdvanceBy(300000);
  EXPECT_EQ(TakeCommands(), "C");
}

TEST_F(MusicFixture, AFailedCloseKeepsTheDeviceCountedOpenAndIsTriedAgain) {
  music.SelectMusic(engine::MusicTrack{7});
  sequencer.closeAnswer = 263;
  music.SelectMusic(engine::MusicTrack{0});
  // The fields are checked one by one because open with a stopped timer is none of the three
  // states that State names.
  EXPECT_TRUE(music.MusicOpen);
  EXPECT_FALSE(restartTimer.Enabled());
  EXPECT_EQ(restartTimer.Interval(), 0);
  EXPECT_FALSE(std::filesystem::exists(MusicFile()));

  TakeCommands();
  // The close still answers 263 here. The first attempt leaves the device counted as open, so a
  // second is made just before the open, and the new piece plays even though both failed.
  music.SelectMusic(engine::MusicTrack{4});
  EXPECT_EQ(TakeCommands(), "CCOP") << "closed before the selection and again before the open";
  EXPECT_EQ(State(), "Playing");
}

TEST_F(MusicFixture, OffInAnyCaseSwitchesOffAndAPathClosesFirst) {
  for (const char* off : {"OFF", "off", "oFf"}) {
    music.SelectMusic(engine::MusicTrack{5});
    TakeCommands();
    music.ControlMusic(off);
    EXPECT_EQ(TakeCommands(), "C") << off;
    EXPECT_EQ(State(), "Silent") << off;
  }
  // Starting from Silent, the first call just opens and plays. The second finds the piece open and
  // closes it first, hence "OP" followed by "COP". The file they play is the one left from track
  // 5.
  music.ControlMusic(MusicFile());
  music.ControlMusic(MusicFile());
  EXPECT_EQ(TakeCommands(), "OPCOP");
  EXPECT_TRUE(std::filesystem::exists(MusicFile())) << "switching off by ControlMusic leaves the file";
}

}  // namespace
