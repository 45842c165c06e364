// The whole game as a player meets it, headless in virtual time: start-up and loading, a game played
// from the title menu to victory, the settings, the links, and every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "forms/keyboard.h"
#include "shell/main_window.h"
#include "support/match_setup.h"
#include "testkit/headless_game.h"

namespace {

namespace fs = std::filesystem;
using testkit::HeadlessGame;

bool Exists(const std::string& path) { return !path.empty() && fs::exists(path); }

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> Bytes(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The number of the track whose piece the music file holds, or 0 when it holds none of them.
std::int16_t PieceInTheMusicFile(HeadlessGame& h) {
  const std::vector<char> playing = ReadFile(h.game.Files.TempDir + "bmk_midi.tmp");
  for (engine::MusicTrack track :
       {engine::YearMusic(1), engine::YearMusic(2), engine::YearMusic(3), engine::YearMusic(4), engine::YearMusic(5),
        engine::MusicTrack::Title, engine::MusicTrack::GameOver, engine::MusicTrack::Victory}) {
    // A track's number is also the number of its resource, 2 for the first year's piece. A missing
    // music file reads as empty and so matches no piece that has bytes.
    if (playing == Bytes(h.resources.Read("CUSTOM", engine::Number(track)))) return engine::Number(track);
  }
  return 0;
}

TEST(Game, StartUpShowsTheBannerWithTheTitleMusicFirstAndLoadsOnTheFirstTick) {
  HeadlessGame h;
  // Load is called alone, without StartProgram, so that the state before the first tick can be
  // seen.
  h.form.Load();
  const std::string dir = h.game.Files.TempDir;
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.rfind(h.Dir(), 0), 0u) << "the game's folder lies in TEMP";
  EXPECT_EQ(h.form.Height, 5775);
  EXPECT_TRUE(h.form.LoadingShadow.Visible);
  EXPECT_TRUE(h.form.LoadingBanner.Visible);
  EXPECT_FALSE(h.form.StartNewGame.Visible);
  EXPECT_EQ(h.form.LoadingBanner.Caption, "Loading...\rPlease Wait.");
  EXPECT_EQ(h.form.LoadingShadow.Left, 154);
  EXPECT_EQ(h.form.LoadingShadow.Top, 223);
  EXPECT_EQ(h.form.LinksBox.Top, 360);
  EXPECT_EQ(h.OpenedFiles(), (std::vector<std::string>{dir + "bmk_midi.tmp"})) << "the title music plays first";
  EXPECT_TRUE(Exists(dir + "bmk_midi.tmp"));
  EXPECT_FALSE(Exists(dir + "brimmock.txt")) << "the document waits for the loading";
  ASSERT_EQ(h.random.Seeds().size(), 1u);
  // Virtual time has not moved since Load, so the clock still gives the value from which the seed
  // was made, negated.
  EXPECT_FLOAT_EQ(h.random.Seeds()[0], -h.clock.SecondsSinceMidnight());

  testkit::QueueOrderlyPatternDraws(h.random);
  // Loading runs on the tick at 100 ms, so at 99 the document must still be missing. The pattern
  // draws are queued before time moves, since that tick takes them.
  h.loop.AdvanceBy(99);
  EXPECT_FALSE(Exists(dir + "brimmock.txt"));
  h.loop.AdvanceBy(1);
  EXPECT_TRUE(Exists(dir + "brimmock.txt"));
  EXPECT_EQ(fs::file_size(dir + "brimmock.txt"), h.resources.Read("CUSTOM", 14).size());
  EXPECT_EQ(h.form.Height, 6255);
  EXPECT_EQ(std::count(h.paintedHeights.begin(), h.paintedHeights.end(), 6255), 2) << "the menu shows after";
  EXPECT_EQ(h.paintedHeights.front(), 5775);
  EXPECT_EQ(h.game.Match.MessageDelay(), 1000);
  EXPECT_EQ(h.game.Match.Patterns().Pattern[1], "212121221112");
  EXPECT_TRUE(h.form.StartNewGame.Visible);
  EXPECT_FALSE(h.form.ContinueGame.Enabled) << "nothing to continue yet";
  EXPECT_FALSE(h.form.LoadingShadow.Visible);
  EXPECT_FALSE(h.form.LifeBarTimer.Enabled());
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(h.form.Actions[i].MouseIcon, h.form.Action(engine::Move::Dodge).MouseIcon) << i;
  // The click cue comes from resource 12 and is in memory once loading is done.
  EXPECT_EQ(h.game.Sounds.SoundClick.size(), h.resources.Read("CUSTOM", 12).size());
}

TEST(Game, AWholeGameFromTheTitleMenuToVictoryAndOut) {
  HeadlessGame h;
  h.StartProgram();
  const std::string dir = h.game.Files.TempDir;
  h.Click(h.form.StartNewGame);
  EXPECT_EQ(h.form.Height, 7125);
  EXPECT_EQ(h.form.ClientHeight(), 450);
  EXPECT_FALSE(h.form.LoadingShadow.Visible) << "the banner has gone again";
  EXPECT_TRUE(h.form.StartNewGame.Visible) << "the menu lies behind the picture area";
  // Being visible, the menu could still take clicks; what stops them is that the picture area in
  // front of it is hit first.
  EXPECT_EQ(h.form.WidgetAt(200, 230), &h.form.PlayArea) << "the title menu cannot be reached";

  // A draw of 0 gives the player the first move and blows their least damage, so the five years
  // run alike.
  h.random.SetFallback(0.0f);
  for (int year = 1; year <= 5; ++year) {
    ASSERT_TRUE(h.WaitForPlayersTurn()) << "year " << year;
    EXPECT_EQ(h.form.LevelNum.Caption, std::to_string(1995 + year));
    EXPECT_EQ(ReadFile(h.game.Files.TempDir + "bmk_midi.tmp"), Bytes(h.resources.Read("CUSTOM", year + 1)))
        << "each year plays its own piece";
    // With 3 life left, one punch at its weakest is enough to beat Morvane.
    testing_support::MatchSetup(h.game.Match).Bars().morvane.life = 3;
    h.Click(h.form.Action(engine::Move::Punch));
    // Each pass jumps to the moment the step timer is due, so the pending step runs without a
    // guess at the delay. After the fourth, the bonus message is standing.
    for (int step = 0; step < 4; ++step) h.loop.AdvanceBy(h.form.StepTimer.DueMs() - h.clock.NowMs());
    if (year == 5) {
      EXPECT_EQ(h.form.InfoText.Caption, "You received *350* Bonus Points!");
    }
  }
  EXPECT_TRUE(h.form.Action(engine::Move::Done).Visible);
  // 350 is the bonus shown above and 15 the rest of a year's score: 5 * 365 = 1825.
  EXPECT_EQ(h.game.Match.LevelStartScore(), 5 * (15 + 350));
  EXPECT_EQ(h.form.ScoreNum.Caption, ".1825");
  EXPECT_EQ(h.OpenedFiles().size(), 7u) << "title, five years, victory";

  h.Click(h.form.Action(engine::Move::Done));
  EXPECT_TRUE(h.loop.Quitting());
  EXPECT_TRUE(h.form.Closed);
  EXPECT_FALSE(Exists(dir + "brimmock.txt"));
  EXPECT_FALSE(Exists(dir + "bmk_midi.tmp"));
  EXPECT_EQ(h.sequencer.commands.back(), "close song");
}

TEST(Game, ClosingTheWindowMidYearReturnsToTheTitleAndClosingThereEndsTheProgram) {
  HeadlessGame h;
  h.StartProgram();
  const std::string dir = h.game.Files.TempDir;
  h.random.Queue(0.0f);  // the player moves first
  h.Click(h.form.StartNewGame);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  h.Click(h.form.Action(engine::Move::Kick));
  // Mid-year the close request is turned down and leads to the title instead, so CloseForm returns
  // false; the same call made from the title further down returns true.
  EXPECT_FALSE(forms::CloseForm(h.form));
  EXPECT_EQ(h.form.Height, 6255);
  EXPECT_TRUE(h.form.LinksBox.Visible);
  const std::string score = h.form.ScoreNum.Caption;
  // The kick left a step pending. 5000 ms is far longer than the 1000 ms message delay, so the
  // step would have run by now had leaving the fight not dropped it.
  h.loop.AdvanceBy(5000);
  EXPECT_EQ(h.game.Match.MorvaneLife(), 177) << "the pending step never ran";
  EXPECT_TRUE(Exists(dir + "bmk_midi.tmp")) << "the title music plays";
  EXPECT_TRUE(h.form.ContinueGame.Enabled);

  EXPECT_TRUE(forms::CloseForm(h.form));
  EXPECT_FALSE(Exists(dir + "brimmock.txt"));
  EXPECT_FALSE(Exists(dir + "bmk_midi.tmp"));
}

TEST(Game, ExitGameEndsTheProgramAndLeavesNoFile) {
  HeadlessGame h;
  h.StartProgram();
  const std::string dir = h.game.Files.TempDir;
  h.Click(h.form.ExitGame);
  EXPECT_TRUE(h.loop.Quitting());
  EXPECT_FALSE(Exists(dir + "brimmock.txt"));
  EXPECT_FALSE(Exists(dir + "bmk_midi.tmp"));
  h.game.Files.RemovePrivateDirs();
  EXPECT_FALSE(Exists(dir)) << "the game's own folder goes too";
}

TEST(Game, TheMusicSettingStopsAndRestartsTheTitlePiece) {
  HeadlessGame h;
  h.StartProgram();
  const std::string dir = h.game.Files.TempDir;
  // Counted after start-up, so that only the cue of the coming click is measured.
  const std::size_t cuesBefore = h.wavPlayer.played.size();
  h.Click(h.form.MusicEnabled);
  EXPECT_FALSE(h.form.MusicEnabled.Value);
  EXPECT_EQ(h.wavPlayer.played.size(), cuesBefore + 1) << "the click cue";
  EXPECT_EQ(h.sequencer.commands.back(), "close song");
  EXPECT_FALSE(Exists(dir + "bmk_midi.tmp"));
  EXPECT_FALSE(h.form.MusicTimer.Enabled());

  h.Click(h.form.StartNewGame);
  EXPECT_FALSE(Exists(dir + "bmk_midi.tmp")) << "no music in the years while it is off";
  forms::CloseForm(h.form);
  h.Click(h.form.MusicEnabled);
  // The two are the title tune at start-up and the one opened now; the year in between, with music
  // off, opened none.
  EXPECT_EQ(h.OpenedFiles().size(), 2u);
  EXPECT_EQ(h.sequencer.commands.back(), "play song");
  EXPECT_TRUE(h.form.MusicTimer.Enabled());
  EXPECT_EQ(h.form.MusicTimer.Interval(), 60000);
}

// A screen coming up lets pending input run before it starts its own music. A fight started by that input
// keeps its year's piece, also through the restart a minute later.
TEST(Game, AFightStartedWhileAScreenComesUpKeepsItsYearsMusic) {
  struct Case {
    const char* name;
    // Leads from the first turn of 1996 into the change of screen.
    std::function<void(HeadlessGame&, forms::Keyboard&)> leave;
    // Whether the screen coming up is the one painted.
    std::function<bool(const HeadlessGame&)> comingUp;
    // What the player presses on it at once.
    std::function<forms::Widget&(HeadlessGame&)> pressed;
  };
  const Case cases[] = {
      {"Escape, then Start New Game as the title shows",
       [](HeadlessGame&, forms::Keyboard& keys) { keys.Press(forms::Key::Escape, false, false, false); },
       [](const HeadlessGame& g) { return g.form.LinksBox.Visible; },
       [](HeadlessGame& g) -> forms::Widget& { return g.form.StartNewGame; }},
      {"Try Again as the game-over screen shows",
       [](HeadlessGame& g, forms::Keyboard&) {
         testing_support::MatchSetup(g.game.Match).Bars().player.life = 1;
         g.Click(g.form.Action(engine::Move::Punch));
         g.RunPendingStep();  // the punch
         g.RunPendingStep();  // the hand-over finds the player beaten
         g.RunPendingStep();
       },
       [](const HeadlessGame& g) { return g.form.PlayArea.Picture == g.form.OverPic.Picture; },
       [](HeadlessGame& g) -> forms::Widget& { return g.form.Action(engine::Move::TryAgain); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessGame h;
    // The keyboard's clicks and close requests are posted, so they run from the event queue and
    // not inside the key press.
    forms::Keyboard keys{h.form,
                         {[&h](forms::Widget& w) { h.loop.Post([&w] { forms::DeliverClick(w); }); },
                          [&h] { forms::PostCloseRequest(h.form, h.loop); }, nullptr, nullptr}};
    h.StartProgram();
    h.random.SetFallback(0.0f);  // the player moves first, blows do their least
    h.Click(h.form.StartNewGame);
    ASSERT_TRUE(h.WaitForPlayersTurn());
    bool pressed = false;
    // This painter posts the player's click while the new screen is being painted. The events run
    // after the painting and before the screen's own music is chosen, so the fight starts in the
    // middle of the change. The flag keeps later paints from clicking again.
    h.loop.SetPainter([&] {
      if (pressed || !c.comingUp(h)) return;
      pressed = true;
      h.loop.Post([&] { forms::DeliverClick(c.pressed(h)); });
    });
    c.leave(h, keys);
    // Runs what is still queued, such as the close request that Escape posts.
    h.loop.AdvanceBy(10);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(h.form.StatBox.Visible) << "the fight is on again";
    EXPECT_EQ(h.form.LevelNum.Caption, "1996");
    // The change of screen is still unfinished when the new fight picks its music. If it then went
    // on to choose its own tune, the file would hold that one and not the year's.
    EXPECT_EQ(PieceInTheMusicFile(h), engine::Number(engine::YearMusic(1)));
    const std::size_t commands = h.sequencer.commands.size();
    // A wrong track kept in memory might show only when the timer restarts the music, so the file
    // is compared once more after a minute.
    h.loop.AdvanceBy(60000);
    EXPECT_GT(h.sequencer.commands.size(), commands) << "the piece restarted after a minute";
    EXPECT_EQ(h.sequencer.commands.back(), "play song");
    EXPECT_EQ(PieceInTheMusicFile(h), engine::Number(engine::YearMusic(1))) << "and it is still the year's";
  }
}

TEST(Game, EachSettingsBoxChangesItsSettingAndShowsIt) {
  // Pointers to members pair each box with its setting, so one body serves all three.
  struct Case {
    forms::CheckBox shell::MainForm::*box;
    bool shell::Settings::*setting;
  };
  for (const Case& c : {Case{&shell::MainForm::MusicEnabled, &shell::Settings::music},
                        Case{&shell::MainForm::SoundEnabled, &shell::Settings::sound},
                        Case{&shell::MainForm::FastMessage, &shell::Settings::fastMessages}}) {
    HeadlessGame h;
    h.StartProgram();
    forms::CheckBox& box = h.form.*c.box;
    EXPECT_TRUE(h.game.CurrentSettings().*c.setting) << box.Name;
    EXPECT_TRUE(box.Value) << box.Name;
    // Box and setting are both checked afterwards, because a click flips the box before the
    // handler runs: the box alone would change even if the handler did nothing.
    h.Click(box);
    EXPECT_FALSE(h.game.CurrentSettings().*c.setting) << box.Name;
    EXPECT_FALSE(box.Value) << box.Name;
    h.Click(box);
    EXPECT_TRUE(h.game.CurrentSettings().*c.setting) << box.Name;
    EXPECT_TRUE(box.Value) << box.Name;
  }
}

TEST(Game, SlowMessagesAndSilentCues) {
  HeadlessGame h;
  h.StartProgram();
  h.Click(h.form.FastMessage);
  EXPECT_EQ(h.game.Match.MessageDelay(), 2000);
  // Counted after the click on FastMessage, whose own cue must not be part of the comparison.
  const std::size_t cues = h.wavPlayer.played.size();
  h.Click(h.form.SoundEnabled);
  // The box is already unchecked when its handler runs, so even the cue of this click is silent.
  EXPECT_EQ(h.wavPlayer.played.size(), cues) << "the sound box itself plays no cue";
  h.random.Queue(0.0f);  // the player moves first
  h.Click(h.form.StartNewGame);
  ASSERT_TRUE(h.WaitForPlayersTurn());
  h.Click(h.form.Action(engine::Move::Punch));
  // The slow setting must reach the step clock as well, not only MessageDelay.
  EXPECT_EQ(h.form.StepTimer.Interval(), 2000);
  EXPECT_EQ(h.wavPlayer.played.size(), cues) << "no cue sounds while the box is unchecked";
  h.Click(h.form.FastMessage);  // behind the picture area: unreachable by the mouse, but its handler works
  EXPECT_EQ(h.game.Match.MessageDelay(), 1000);
}

TEST(Game, TheLinksHandTheirTargetsToTheShell) {
  HeadlessGame h;
  h.StartProgram();
  h.Click(h.form.HomePageLink);
  h.Click(h.form.EmailLink);
  // Two clicks hand over the same path twice: the document is not written under a new name for the
  // second.
  h.Click(h.form.InstructionsButton);
  h.Click(h.form.InstructionsButton);
  const std::string document = h.game.Files.TempDir + "brimmock.txt";
  EXPECT_EQ(h.shellOpener.targets, (std::vector<std::string>{shell::HomePageAddress(),
                                                             "mailto:" + shell::ContactEmail(), document, document}));
  EXPECT_EQ(h.form.HomePageLink.Caption, shell::HomePageLabel(shell::HomePageAddress()));
  EXPECT_EQ(h.form.EmailLink.Caption, shell::ContactEmail());
  EXPECT_EQ(h.wavPlayer.played.size(), 4u);
}

TEST(Game, TheHomePageShowsWithoutSchemeOrTrailingSlash) {
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {{"http://www.brimmock.example/", "www.brimmock.example"},
               {"http://brimmock.example/", "brimmock.example"},
               {"https://brimmock.example/games/", "brimmock.example/games"},
               {"brimmock.example", "brimmock.example"}};
  // The scheme and a slash at the end are dropped, while a path in between stays: the third
  // address keeps its games part. The last has neither scheme nor slash and comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(shell::HomePageLabel(c.address), c.shown);
}

}  // namespace
