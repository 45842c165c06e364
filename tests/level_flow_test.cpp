// The flow between years and screens: bonus, the next year, victory, game over, trying again, and every
// way back to the title screen and out of the program.
#include <gtest/gtest.h>

#include "support/engine_harness.h"
#include "support/match_setup.h"

namespace {

using testing_support::EngineHarness;

// Drives the game through its harness from one year or screen to the next and checks score, level,
// music, pictures and window state on the way. The helpers wait for the player's turn, set a life
// bar so that the outcome is certain, click a punch and then run the pending steps by hand, so the
// number of those calls must match the engine's chain of steps. They need a started game. WinYear
// ends in the next year or on the victory screen, LoseYear on the game over screen. Each test
// builds its own harness, so no match state passes between tests.
constexpr int Punch = 1, QuitPlaying = 6, TryAgain = 7, Done = 8;

// Lets time pass until the player has the turn (at most a minute of game time).
void WaitForPlayersTurn(EngineHarness& h) {
  h.random.SetFallback(0.0f);  // the player moves first, blows do their least
  // Time moves in 10 ms steps so that the loop stops close to the moment the turn arrives. If it
  // never does, the loop gives up after 6000 steps and the assertion below reports it.
  for (int ms = 0; ms < 60000 && h.game.Turn() != engine::TurnState::PlayersTurn; ms += 10) h.loop.AdvanceBy(10);
  // A failed ASSERT returns from this helper but not from the test that called it, which runs on.
  ASSERT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn);
}

// Wins the year being fought with the player's life at what it is, and runs the steps that follow.
void WinYear(EngineHarness& h) {
  WaitForPlayersTurn(h);
  // Set after the wait, just before the blow. The player's life is left alone because the bonus is
  // reckoned from it.
  testing_support::MatchSetup(h.game).Bars().morvane.life = 3;
  h.Click(Punch);  // 5 damage: Morvane at -2
  h.RunPendingStep();
  h.RunPendingStep();
  ASSERT_EQ(h.Message(), "You Have DEFEATED Morvane!!!");
  h.RunPendingStep();  // the bonus
  h.RunPendingStep();  // the next year, or victory
}

// Loses the year being fought and stops on the game over screen. The player's own punch still
// lands and scores before the defeat is noticed, so the score ends above the one the year began
// with.
void LoseYear(EngineHarness& h) {
  WaitForPlayersTurn(h);
  testing_support::MatchSetup(h.game).Bars().player.life = 1;
  h.Click(Punch);
  h.RunPendingStep();
  h.RunPendingStep();  // the hand-over to Morvane finds the player beaten
  ASSERT_EQ(h.Message(), "Morvane Has DEFEATED You!!!");
  ASSERT_EQ(h.PendingStep(), "GAMEOVER");
  h.RunPendingStep();
}

TEST(LevelFlow, AWholeGameFromStartNewGameToVictory) {
  EngineHarness h;
  h.game.FinishStartUp();
  h.game.ShowTitleScreen();
  EXPECT_FALSE(h.form.ContinueGame.Enabled) << "nothing to continue yet";
  EXPECT_FALSE(h.game.CanContinue());
  h.game.ContinueGameClicked();
  EXPECT_TRUE(h.host.cues.empty()) << "a Continue that reaches the match before any year does nothing";
  EXPECT_FALSE(h.game.GameActive());
  // Forgets the title music, so that the list checked at the end starts with the first year's
  // track.
  h.host.tracks.clear();

  h.game.StartNewGameClicked();
  ASSERT_FALSE(h.host.cues.empty());
  EXPECT_EQ(h.host.cues.front(), 3);
  EXPECT_EQ(h.view.loadingCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(h.form.Height, 7125);
  EXPECT_TRUE(h.form.StatBox.Visible);
  EXPECT_FALSE(h.form.LinksBox.Visible);
  EXPECT_TRUE(h.form.PlayArea.Visible);
  EXPECT_EQ(h.form.LevelNum.Caption, "1996");

  int score = 0;
  for (int year = 1; year <= 5; ++year) {
    EXPECT_EQ(h.game.Level(), year);
    EXPECT_EQ(h.host.tracks.back(), year + 1) << "each year has its own music";
    WinYear(h);
    ASSERT_FALSE(h.messages.empty());
    // The fight itself adds 15 and the bonus 350, so the expected totals run 365, 730, 1095, 1460
    // and 1825. The start score already holds both once the steps in WinYear are done, even after
    // the last year.
    score += 15 + 350;
    EXPECT_EQ(h.game.LevelStartScore(), score) << "year " << year;
  }
  // One more message follows the bonus by the time victory is shown, so the bonus is last but one.
  EXPECT_EQ(h.messages[h.messages.size() - 2].text, "You received *350* Bonus Points!");
  // Tracks 2 to 6 belong to the five years and 9 to victory. The exact list also proves that none
  // was started twice.
  EXPECT_EQ(h.host.tracks, (std::vector<std::int16_t>{2, 3, 4, 5, 6, 9}));
  EXPECT_EQ(h.game.Level(), 5);
  EXPECT_EQ(h.game.Turn(), engine::TurnState::NoTurn);
  EXPECT_TRUE(h.game.GameActive());
  EXPECT_FALSE(h.form.InfoText.Visible);
  EXPECT_EQ(h.form.PlayArea.Picture, h.form.WinPic.Picture);
  for (int i = 0; i <= 7; ++i) EXPECT_FALSE(h.form.Actions[i].Visible) << i;
  EXPECT_TRUE(h.form.Action(engine::Move::Done).Visible);
}

// Life is divided by five, the remainder dropped, and the result multiplied by ten: 177 gives 35
// and so 350, 9 gives 1 and so 10, 4 gives 0 and the other message.
TEST(LevelFlow, TheBonusIsTenPointsForEveryFifthOfLifeLeft) {
  const struct {
    std::int16_t life;
    int bonus;
    const char* message;
  } cases[] = {{177, 350, "You received *350* Bonus Points!"},
               {9, 10, "You received *10* Bonus Points!"},
               {5, 10, "You received *10* Bonus Points!"},
               {4, 0, "You didn't receive any Bonus Points."},
               {3, 0, "You didn't receive any Bonus Points."}};
  for (const auto& c : cases) {
    EngineHarness h;
    h.StartFightWith(2, 1);
    testing_support::MatchSetup(h.game).Bars().player.life = c.life;
    testing_support::MatchSetup(h.game).Bars().morvane.life = 1;
    h.Click(0);
    h.RunPendingStep();
    // Read after the winning blow has been scored, so that the difference below is the bonus
    // alone.
    const int before = h.game.Score();
    h.RunPendingStep();
    EXPECT_EQ(h.Message(), c.message) << c.life;
    EXPECT_EQ(h.game.Score(), before + c.bonus) << c.life;
    EXPECT_EQ(h.PendingStep(), "NEXTLEVEL");
    EXPECT_EQ(h.form.StepTimer.Interval(), 2000);
  }
}

TEST(LevelFlow, ALostYearIsTriedAgainFromTheScoreItBeganWith) {
  EngineHarness h;
  h.game.StartGame(true);
  WinYear(h);
  const int yearTwoStart = h.game.LevelStartScore();
  LoseYear(h);
  // The punch in the lost year earned points; trying again must take them away.
  EXPECT_GT(h.game.Score(), yearTwoStart);
  EXPECT_EQ(h.host.tracks.back(), 8);
  EXPECT_FALSE(h.form.InfoText.Visible);
  EXPECT_EQ(h.form.PlayArea.Picture, h.form.OverPic.Picture);
  EXPECT_TRUE(h.form.Action(engine::Move::QuitPlaying).Visible);
  EXPECT_TRUE(h.form.Action(engine::Move::TryAgain).Visible);
  for (int i : {0, 1, 2, 3, 4, 5, 8}) EXPECT_FALSE(h.form.Actions[i].Visible) << i;

  // Cleared so that the checks below see just what the Try Again click causes.
  h.host.cues.clear();
  h.view.loadingCalls.clear();
  forms::DeliverClick(h.form.Actions[TryAgain]);
  ASSERT_FALSE(h.host.cues.empty());
  EXPECT_EQ(h.host.cues.front(), 3);
  EXPECT_EQ(h.game.Level(), 2);
  EXPECT_EQ(h.game.Score(), yearTwoStart);
  EXPECT_EQ(h.form.LevelNum.Caption, "1997");
  EXPECT_EQ(h.host.tracks.back(), 3) << "the year's music starts afresh";
  EXPECT_EQ(h.view.loadingCalls, (std::vector<bool>{false})) << "no loading banner, only the menu state";

  // Lost a second time to show that quitting from the game over screen also keeps the year and its
  // start score for Continue.
  LoseYear(h);
  forms::DeliverClick(h.form.Actions[QuitPlaying]);
  EXPECT_FALSE(h.game.GameActive());
  EXPECT_FALSE(h.form.StatBox.Visible);
  EXPECT_EQ(h.host.tracks.back(), 7);
  h.game.ContinueGameClicked();
  EXPECT_EQ(h.game.Level(), 2);
  EXPECT_EQ(h.game.Score(), yearTwoStart);
}

// CloseForm returns false while a game is active, as the close is turned into a return to the
// title, and true once the title is shown.
TEST(LevelFlow, ClosingTheWindowMidYearGoesBackToTheTitleAndTheSecondCloseEndsTheProgram) {
  EngineHarness h;
  h.game.FinishStartUp();
  h.game.StartGame(true);
  WaitForPlayersTurn(h);
  h.Click(Punch);
  ASSERT_EQ(h.PendingStep(), "PATTACK:2");

  EXPECT_FALSE(forms::CloseForm(h.form));
  EXPECT_EQ(h.form.Height, 6255);
  EXPECT_FALSE(h.form.StatBox.Visible);
  EXPECT_TRUE(h.form.LinksBox.Visible);
  EXPECT_FALSE(h.form.PlayArea.Visible);
  EXPECT_EQ(h.host.tracks.back(), 7);
  // Ten seconds is far beyond the step delays checked in these tests, so an attack left pending
  // would have struck by now.
  h.loop.AdvanceBy(10000);
  EXPECT_EQ(h.MorvaneLife(), 177) << "the pending step never runs";
  EXPECT_FALSE(h.form.LifeBarTimer.Enabled());
  EXPECT_FALSE(h.loop.Quitting());

  EXPECT_TRUE(forms::CloseForm(h.form));
  EXPECT_EQ(h.host.tracks.back(), 0);
}

TEST(LevelFlow, ClosingTheVictoryScreenLetsTheLastYearBePlayedAgainFromTheFinalScore) {
  EngineHarness h;
  h.game.FinishStartUp();
  h.game.StartGame(true);
  for (int year = 1; year <= 5; ++year) WinYear(h);
  const int finalScore = h.game.Score();
  // The last year's win is already in its start score, so continuing does not fall back to the
  // score before that fight.
  EXPECT_EQ(h.game.LevelStartScore(), finalScore);
  EXPECT_FALSE(forms::CloseForm(h.form));
  h.game.ContinueGameClicked();
  EXPECT_EQ(h.form.LevelNum.Caption, "2000");
  EXPECT_EQ(h.game.Score(), finalScore);

  h.game.StartNewGameClicked();
  EXPECT_EQ(h.form.LevelNum.Caption, "1996") << "a new game starts afresh";
  EXPECT_EQ(h.game.Score(), 0);
  EXPECT_EQ(h.game.LevelStartScore(), 0);
}

TEST(LevelFlow, ExitGameAndDoneEndTheProgramInSilence) {
  {
    EngineHarness h;
    h.game.FinishStartUp();
    h.game.ShowTitleScreen();
    h.game.ExitGameClicked();
    EXPECT_TRUE(h.form.Closed);
    EXPECT_TRUE(h.loop.Quitting());
    EXPECT_EQ(h.host.tracks.back(), 0);
  }
  {
    EngineHarness h;
    h.game.StartGame(true);
    for (int year = 1; year <= 5; ++year) WinYear(h);
    forms::DeliverClick(h.form.Actions[Done]);
    EXPECT_TRUE(h.form.Closed);
    EXPECT_TRUE(h.loop.Quitting());
    EXPECT_EQ(h.host.tracks.back(), 0);
  }
}

TEST(LevelFlow, TheMatchKnowsTheScreenShownFromTheLoadingToBothEndScreens) {
  using engine::Screen;
  EngineHarness h;
  h.game.ShowTitleScreen();
  EXPECT_EQ(h.game.ScreenShown(), Screen::Loading);
  h.game.FinishStartUp();
  h.game.FinishLoading();
  EXPECT_EQ(h.game.ScreenShown(), Screen::Title) << "the menu ends the loading picture";
  // Track 7 came from ShowTitleScreen; FinishLoading must not start it again.
  EXPECT_EQ(h.host.tracks, (std::vector<std::int16_t>{7})) << "the menu brings no music of its own";
  h.game.StartGame(true);
  EXPECT_EQ(h.game.ScreenShown(), Screen::Play);
  LoseYear(h);
  EXPECT_EQ(h.game.ScreenShown(), Screen::GameOver);
  forms::DeliverClick(h.form.Actions[TryAgain]);
  EXPECT_EQ(h.game.ScreenShown(), Screen::Play);
  // The game was lost in the first year, so Try Again leaves all five years still to win.
  for (int year = 1; year <= 5; ++year) WinYear(h);
  EXPECT_EQ(h.game.ScreenShown(), Screen::Victory);
  EXPECT_FALSE(forms::CloseForm(h.form));
  EXPECT_EQ(h.game.ScreenShown(), Screen::Title);
  h.game.FinishLoading();
  EXPECT_EQ(h.game.ScreenShown(), Screen::Title);
}

TEST(LevelFlow, TheTitleScreenStopsTheFightAndTakesItsHeightFromStartUp) {
  EngineHarness h;
  h.game.ShowTitleScreen();
  EXPECT_EQ(h.form.Height, 5775) << "during start-up the links strip stays below the window";
  h.game.FinishStartUp();
  h.game.ShowTitleScreen();
  EXPECT_EQ(h.form.Height, 6255);
  EXPECT_EQ(h.host.tracks, (std::vector<std::int16_t>{7, 7}));
}

TEST(LevelFlow, TheGameOverScreenIsPaintedBeforeItsMusicStarts) {
  EngineHarness h;
  std::vector<std::size_t> tracksAtGameOverPaint;
  h.loop.SetPainter([&] {
    if (h.form.PlayArea.Picture == h.form.OverPic.Picture) tracksAtGameOverPaint.push_back(h.host.tracks.size());
  });
  // Gives the game over picture an image of its own. Pictures compare by pointer, and two empty
  // ones would be equal, so the painter could otherwise take an earlier screen for this one.
  h.form.OverPic.Picture = forms::Picture(std::make_shared<forms::ImageData>());
  h.game.StartGame(true);
  // Counted once the year's music has started, so an equal count at the first game over paint
  // means that track 8 had not yet begun.
  const std::size_t tracksBefore = h.host.tracks.size();
  LoseYear(h);
  ASSERT_FALSE(tracksAtGameOverPaint.empty());
  EXPECT_EQ(tracksAtGameOverPaint.front(), tracksBefore) << "painted while the year's music still played";
  EXPECT_EQ(h.host.tracks.back(), 8);
}

TEST(LevelFlow, WithSlowMessagesTheNextYearWaitsFourSecondsAfterTheBonus) {
  EngineHarness h;
  h.game.ChooseFastMessages(false);
  h.game.StartGame(true);
  WaitForPlayersTurn(h);
  // Repeats the steps of WinYear but stops at the bonus, because WinYear would run the next step
  // at once and hide the wait.
  testing_support::MatchSetup(h.game).Bars().morvane.life = 3;
  h.Click(Punch);
  h.RunPendingStep();
  h.RunPendingStep();
  ASSERT_EQ(h.Message(), "You Have DEFEATED Morvane!!!");
  h.RunPendingStep();  // the bonus
  EXPECT_EQ(h.PendingStep(), "NEXTLEVEL");
  EXPECT_EQ(h.form.StepTimer.Interval(), 4000);
  // One millisecond short of the interval the year must not have changed; the last millisecond
  // brings it.
  h.loop.AdvanceBy(3999);
  EXPECT_EQ(h.game.Level(), 1);
  h.loop.AdvanceBy(1);
  EXPECT_EQ(h.game.Level(), 2);
}

}  // namespace
