// The board: the score display, the life bars' animation and the message line's flash and colours.
#include <gtest/gtest.h>

#include "support/engine_harness.h"
#include "support/match_setup.h"

namespace {

using testing_support::EngineHarness;
using testing_support::FlashGrey;
using testing_support::LightBlue;
using testing_support::LightRed;
using testing_support::White;

// The caption is padded on the left with dots and cut on the right, so -12345 loses its last digit
// and shows as "-1234". Only the caption is cut: Score() still returns the whole number.
TEST(Board, TheScoreShowsInFiveCharactersFilledWithDots) {
  const struct {
    std::int16_t score;
    const char* shown;
  } cases[] = {{0, "....0"},     {35, "...35"},     {-5, "...-5"},    {12345, "12345"},
               {-1234, "-1234"}, {-12345, "-1234"}, {32767, "32767"}, {-32768, "-3276"}};
  EngineHarness h;
  for (const auto& c : cases) {
    h.game.SetScore(c.score);
    EXPECT_EQ(h.form.ScoreNum.Caption, c.shown) << c.score;
    EXPECT_EQ(h.game.Score(), c.score);
  }
}

TEST(Board, TheScoreStopsAtItsLimitsInsteadOfWrappingAround) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  // 32760 + 15 would be 32775, past the largest 16-bit value, so the score has to stop at 32767.
  h.game.SetScore(32760);
  h.Click(4);            // Kick: +15
  h.random.Queue(0.0f);  // the kick's damage
  EXPECT_EQ(h.game.Score(), 32767);
  EXPECT_EQ(h.form.ScoreNum.Caption, "32767");
  // The later +5 arrives with the score already at its limit and must leave it there.
  h.RunPendingStep();
  h.RunPendingStep();
  h.RunPendingStep();  // Morvane announces: +5
  EXPECT_EQ(h.game.Score(), 32767);

  EngineHarness low;
  low.StartFightWith(1, 1);
  // -32766 - 5 would be -32771, so the score stops at -32768.
  low.game.SetScore(-32766);
  low.Click(3);  // Recovery: -5
  EXPECT_EQ(low.game.Score(), -32768);
}

// While a level starts, the bars grow 5 pixels a tick: 35 ticks reach 175, the 36th adds the last
// 2 to make 177, and the 37th finds nothing left to move, stops the timer and begins the turn.
TEST(Board, TheBarsFillIn36TicksAndThe37thStartsTheFirstTurn) {
  EngineHarness h;
  int ticks = 0;
  std::vector<int> widths;
  // Assigning Tick replaces the handler, so the counting one has to call AnimateLifeBars itself or
  // the bars would stand still.
  h.form.LifeBarTimer.Tick = [&] {
    ++ticks;
    h.game.AnimateLifeBars();
    widths.push_back(h.form.PlayerLife.Width);
    EXPECT_EQ(h.form.MorvaneLife.Width, h.form.PlayerLife.Width);
  };
  h.game.StartLevel(1);
  EXPECT_EQ(h.form.PlayerLife.Width, 0);
  // The draw for the first mover happens inside the 37th tick, so its value must be queued before
  // the loop runs.
  h.random.Queue(0.0f);
  while (h.game.Turn() == engine::TurnState::NoTurn && ticks < 100) h.loop.AdvanceBy(10);
  EXPECT_EQ(ticks, 37);
  ASSERT_EQ(widths.size(), 37u);
  EXPECT_EQ(widths[0], 5);
  EXPECT_EQ(widths[34], 175);
  EXPECT_EQ(widths[35], 177);
  EXPECT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn);
  EXPECT_FALSE(h.form.LifeBarTimer.Enabled());
  EXPECT_EQ(h.random.Draws(), 1u) << "one draw decides who moves first";
}

TEST(Board, BarsMoveTwoPixelsATickDuringAFightAndStopAtTheirValue) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  // From 177 the bar goes to 175, 173, 171 and then 170: the last step is a single pixel, so the
  // bar does not overshoot its value.
  h.game.SetPlayerLife(170);
  int ticks = 0;
  h.form.LifeBarTimer.Tick = [&] {
    ++ticks;
    h.game.AnimateLifeBars();
  };
  h.loop.AdvanceBy(200);
  EXPECT_EQ(h.form.PlayerLife.Width, 170);
  EXPECT_EQ(ticks, 5) << "4 ticks for 7 pixels, then one that finds nothing moved";
  // The timer stopped itself at the fifth tick above; the new life value sets the bar moving
  // again.
  h.game.SetPlayerLife(175);
  h.loop.AdvanceBy(10);
  EXPECT_EQ(h.form.PlayerLife.Width, 172) << "a recovery grows the bar 2 pixels a tick";
  EXPECT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn) << "a stop during a turn starts nothing";
}

TEST(Board, ANegativeLifeShowsAnEmptyBarAndKeepsTheTimerRunningWithoutStartingATurn) {
  EngineHarness h;
  h.StartFightWith(1, 2);
  testing_support::MatchSetup(h.game).Turn() = engine::TurnState::NoTurn;
  // With the step timer off, no waiting step can change the turn during the three seconds, so the
  // result depends on the bars alone.
  h.form.StepTimer.SetEnabled(false);
  // The width stops at 0 and can never match -9, so the tick that would end the animation and
  // start a turn does not come.
  h.game.SetPlayerLife(-9);
  h.loop.AdvanceBy(3000);
  EXPECT_EQ(h.form.PlayerLife.Width, 0);
  EXPECT_TRUE(h.form.LifeBarTimer.Enabled());
  EXPECT_EQ(h.game.Turn(), engine::TurnState::NoTurn);
  EXPECT_TRUE(h.flashes.empty()) << "no message, no turn";
}

TEST(Board, ALifeOfTwoStillShowsATwoPixelBar) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  // The way down from 177 is 175 pixels: 87 ticks of 2 leave a width of 3, and one more pixel ends
  // it exactly at 2.
  h.game.SetMorvaneLife(2);
  h.loop.AdvanceBy(2000);
  EXPECT_EQ(h.form.MorvaneLife.Width, 2);
}

// Kinds 1 to 3 have a background of their own; with 0 and 4, on either side of that range, the
// line simply keeps the grey of the flash.
TEST(Board, EveryMessageFlashesGreyForATenthOfASecondAndTakesItsKindsBackground) {
  const struct {
    std::int16_t kind;
    forms::Color background;
  } cases[] = {{1, White}, {2, LightBlue}, {3, LightRed}, {0, FlashGrey}, {4, FlashGrey}};
  for (const auto& c : cases) {
    EngineHarness h;
    const std::int64_t start = h.clock.NowMs();
    h.game.ShowMessage("Hello", static_cast<engine::MessageKind>(c.kind));
    ASSERT_EQ(h.flashes.size(), 1u);
    EXPECT_EQ(h.flashes[0].text, "");
    EXPECT_EQ(h.flashes[0].background, FlashGrey);
    // ShowMessage returns only when the flash is over, so the virtual clock has moved on by its
    // length, with 2 ms of slack allowed.
    EXPECT_GE(h.clock.NowMs() - start, 100);
    EXPECT_LE(h.clock.NowMs() - start, 102);
    EXPECT_EQ(h.Message(), "Hello");
    EXPECT_EQ(h.MessageColor(), c.background) << "kind " << c.kind;
    EXPECT_EQ(h.form.InfoText.ForeColor, forms::SystemColors::WindowText) << "the text colour never changes";
  }
}

TEST(Board, TheFlashEndsAtOnceWhenTheClockPassesMidnight) {
  EngineHarness h;
  // This is 50 ms before midnight, so a flash of 100 ms cannot finish before the time of day
  // starts again from zero.
  testkit::VirtualClock lateClock(86399.95);
  testkit::VirtualLoop lateLoop(lateClock);
  shell::WindowView lateView(h.form, lateLoop);
  // A second game drives the harness's form through its own clock and loop, which is why the
  // message can still be read from h.
  engine::Match game(lateView, h.timers, h.random, h.host);
  game.ShowMessage("Happy new day", engine::MessageKind::Announcement);
  EXPECT_LT(lateClock.NowMs(), 60);
  EXPECT_EQ(h.Message(), "Happy new day");
}

TEST(Board, StartingALevelResetsTheBoard) {
  EngineHarness h;
  // These leftovers from earlier play show what a new level does with each: the score is taken
  // back from LevelStartScore, while the last move and the last damage are cleared.
  testing_support::MatchSetup(h.game).LevelStartScore() = 420;
  testing_support::MatchSetup(h.game).LastPlayerMove() = engine::Move::Recovery;
  testing_support::MatchSetup(h.game).LastMorvaneDamage() = 9;
  h.form.ContinueGame.Enabled = false;
  h.game.StartLevel(4);
  EXPECT_EQ(h.form.LevelNum.Caption, "1999");
  EXPECT_EQ(h.form.ScoreNum.Caption, "..420");
  EXPECT_EQ(h.Message(), "LEVEL 4: PREPARE TO FIGHT!");
  EXPECT_EQ(h.MessageColor(), White);
  EXPECT_EQ(h.game.PlayerLife(), 177);
  EXPECT_EQ(h.game.MorvaneLife(), 177);
  EXPECT_EQ(h.game.LastPlayerMove(), engine::Move::None);
  EXPECT_EQ(h.game.LastMorvaneDamage(), 0);
  EXPECT_TRUE(h.game.GameActive());
  EXPECT_TRUE(h.form.InfoText.Visible);
  EXPECT_TRUE(h.form.ContinueGame.Enabled);
  // The first six actions are the moves of a fight; the other three stay hidden while a level
  // runs.
  for (int i = 0; i <= 5; ++i) EXPECT_TRUE(h.form.Actions[i].Visible);
  for (int i = 6; i <= 8; ++i) EXPECT_FALSE(h.form.Actions[i].Visible);
}

}  // namespace
