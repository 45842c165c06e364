// The turn engine driven through the real timers: the step chain, its delays, the click gates, the power
// move's double attack, Recovery's refusal, Dodge, and levels fought to their decision.
#include <gtest/gtest.h>

#include "support/engine_harness.h"
#include "support/match_setup.h"

namespace {

using testing_support::EngineHarness;
using testing_support::FlashGrey;
using testing_support::LightBlue;
using testing_support::LightRed;
using testing_support::White;

// Plays fights through a scripted harness and checks the messages, lives, score, sounds and timers
// that come out. A click on a move leaves one named step pending; running it acts and normally
// arms the next, so a plain round goes PATTACK, PTURNOVER, MPICKATTACK, MATTACK, MTURNOVER and
// back to the player. A level is decided where the turn is handed over, not where the blow lands.
// Random draws are scripted, so a value must be queued before the step that uses it runs. Some
// tests plant lives, bar widths or turn states through MatchSetup to reach an edge directly.
constexpr int Dodge = 0, Punch = 1, PowerPunch = 2, Recovery = 3, Kick = 4, PowerKick = 5;

TEST(TurnEngine, AKickTakesTheTypicalRoadStepByStep) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  ASSERT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  EXPECT_EQ(h.MessageColor(), LightBlue);

  const std::int64_t clickAt = h.clock.NowMs();
  h.Click(Kick);
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{3}));
  EXPECT_EQ(h.Message(), "-=-=- KICK -=-=-");
  EXPECT_EQ(h.MessageColor(), LightBlue);
  // The points are credited at the click, before the blow is resolved. The caption is filled with
  // dots on the left to five characters, which is why 0 reads "....0" and -5 reads "...-5" in
  // other tests.
  EXPECT_EQ(h.form.ScoreNum.Caption, "...15");
  EXPECT_EQ(h.game.Turn(), engine::TurnState::PlayersMoveUnderWay);
  // The number after PATTACK is one more than the label's index: Kick is label 4 and gives 5,
  // Punch is 1 and gives 2, Recovery is 3 and gives 4.
  EXPECT_EQ(h.PendingStep(), "PATTACK:5");
  EXPECT_EQ(h.form.StepTimer.Interval(), 1000);

  h.random.Queue(0.5f);  // 6 x 0.5 + 5: 8 damage
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You hit Morvane for 8 Damage!");
  EXPECT_EQ(h.MorvaneLife(), 169);
  EXPECT_EQ(h.host.cues.back(), 1);
  EXPECT_EQ(h.PendingStep(), "PTURNOVER");

  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Morvane's Turn. Morvane Is Thinking.");
  EXPECT_EQ(h.MessageColor(), LightRed);
  EXPECT_EQ(h.game.Turn(), engine::TurnState::MorvanesTurn);
  EXPECT_EQ(h.PendingStep(), "MPICKATTACK");

  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "-=-=- SLAP ATTACK -=-=-");  // the first digit of the year's pattern is 2
  EXPECT_EQ(h.form.ScoreNum.Caption, "...20");
  EXPECT_EQ(h.host.cues.back(), 4);
  EXPECT_EQ(h.PendingStep(), "MATTACK:2");

  h.random.Queue(0.99f);  // 5 x 0.99 + 3: 7 damage
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "Morvane hits you for 7 Damage!");
  // Damage drops its fraction instead of rounding: 5 x 0.99 + 3 is 7.95 and costs 7, taking the
  // starting life of 177 to 170.
  EXPECT_EQ(h.PlayerLife(), 170);
  EXPECT_EQ(h.host.cues.back(), 2);
  EXPECT_EQ(h.PendingStep(), "MTURNOVER");

  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  EXPECT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn);
  EXPECT_EQ(h.PendingStep(), "");

  // Each step runs one delay after the previous message appeared; each message waits its flash first.
  ASSERT_EQ(h.messages.size(), 6u);
  EXPECT_GE(h.messages[0].atMs - clickAt, 100) << "the banner waits for its flash";
  std::int64_t previous = h.messages[0].atMs;
  for (std::size_t i = 1; i < h.messages.size(); ++i) {
    const std::int64_t gap = h.messages[i].atMs - previous;
    // A gap is the 1000 ms step delay plus the 100 ms flash that blanks the label before the new
    // text. The upper bound leaves under 5 ms of slack, so an extra wait slipped into the chain
    // fails here.
    EXPECT_GE(gap, 1100) << h.messages[i].text;
    EXPECT_LT(gap, 1105) << h.messages[i].text;
    previous = h.messages[i].atMs;
  }
  EXPECT_EQ(h.flashes.size(), 6u);
  for (const auto& flash : h.flashes) {
    EXPECT_EQ(flash.text, "");
    EXPECT_EQ(flash.background, FlashGrey);
  }
}

// The score shows both announcements paying: 10 for the power punch, then 5 and 5 make 20. The two
// blows differ, so the lowest draw costs 3 life for the first attack and 2 for the second.
TEST(TurnEngine, APowerMoveIsAnsweredByTwoAttacksAndTheNextPowerMoveIsWeaker) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  h.Click(PowerPunch);
  EXPECT_EQ(h.Message(), "-=-=- POWER-PUNCH -=-=-");
  EXPECT_EQ(h.form.ScoreNum.Caption, "...10");
  h.random.Queue(0.0f);  // the strong power move: 10
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You hit Morvane for 10 Damage!");
  h.RunPendingStep();  // Morvane's turn
  h.RunPendingStep();  // first attack announced
  EXPECT_EQ(h.PendingStep(), "MATTACK:2");
  h.random.Queue(0.0f);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "Morvane hits you for 3 Damage!");
  EXPECT_EQ(h.game.LastPlayerMove(), engine::Move::PowerPunch);
  EXPECT_TRUE(h.game.SecondAttackDue());
  // MGOAGAIN takes the place of MTURNOVER here, so the turn stays with Morvane and one more attack
  // is announced and resolved before the player moves again.
  EXPECT_EQ(h.PendingStep(), "MGOAGAIN");
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "Morvane gets another turn!");
  EXPECT_EQ(h.MessageColor(), LightRed);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "-=-=- LOVE ARROW -=-=-");
  EXPECT_EQ(h.form.ScoreNum.Caption, "...20") << "both attacks after a power move earn 5 points";
  h.random.Queue(0.0f);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "Morvane hits you for 2 Damage!");
  EXPECT_EQ(h.PendingStep(), "MTURNOVER");
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  // The last move must outlive the round while the second-attack flag is cleared. The engine needs
  // the remembered power move to weaken the next one: the same draw of 0.0 gave 10 damage before
  // and gives 5 below.
  EXPECT_EQ(h.game.LastPlayerMove(), engine::Move::PowerPunch);
  EXPECT_FALSE(h.game.SecondAttackDue());

  h.Click(PowerKick);
  h.random.Queue(0.0f);  // the weaker power move: 5
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You hit Morvane for 5 Damage!");
  EXPECT_EQ(h.MorvaneLife(), 177 - 10 - 5);
}

TEST(TurnEngine, NoSecondAttackWhenTheFirstLeavesThePlayerBeaten) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  // With 5 life left, even a single strong blow is enough, so the second attack that a power move
  // would normally bring has to give way to the decision.
  testing_support::MatchSetup(h.game).Bars().player.life = 5;
  h.Click(PowerKick);
  h.random.Queue(0.0f);  // the power kick's damage
  h.RunPendingStep();
  h.RunPendingStep();
  h.RunPendingStep();
  h.random.Queue(0.99f);  // 7 damage: life -2
  h.RunPendingStep();
  // Life is not held at zero: 5 - 7 stays at -2, and the defeat is announced only by the step that
  // follows.
  EXPECT_EQ(h.PlayerLife(), -2);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "Morvane Has DEFEATED You!!!");
  EXPECT_EQ(h.MessageColor(), White);
  EXPECT_EQ(h.game.Turn(), engine::TurnState::NoTurn);
  EXPECT_EQ(h.PendingStep(), "GAMEOVER");
  EXPECT_EQ(h.form.StepTimer.Interval(), 2000);
}

TEST(TurnEngine, RecoveryRightAfterRecoveryIsRefusedAndTheTurnComesStraightBack) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  h.Click(Recovery);
  EXPECT_EQ(h.form.ScoreNum.Caption, "...-5");
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You Recovered 0 Hit Points!") << "the first move of a level recovers nothing";
  h.random.Queue(0.0f);  // Morvane's attack
  // These four steps hand the turn over, announce Morvane's attack, resolve it and give the turn
  // back. Only the resolution draws a number, so one queued value is enough.
  for (int i = 0; i < 4; ++i) h.RunPendingStep();
  ASSERT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  const std::string score = h.form.ScoreNum.Caption;
  const std::size_t cues = h.host.cues.size();

  h.Click(Recovery);
  EXPECT_EQ(h.Message(), "You Must Wait a Turn to Recover Again.");
  EXPECT_EQ(h.MessageColor(), LightBlue);
  EXPECT_EQ(h.form.ScoreNum.Caption, score);
  EXPECT_EQ(h.host.cues.size(), cues + 1) << "the click cue still sounds";
  // The refusal borrows the step that ends Morvane's turn, so the player gets the turn back
  // without being attacked and without losing the 5 points that an accepted Recovery costs.
  EXPECT_EQ(h.PendingStep(), "MTURNOVER");
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  EXPECT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn);
  // A refused click does not count as a move. The last resolved move is still the first Recovery,
  // so asking again cannot get round the rule.
  h.Click(Recovery);
  EXPECT_EQ(h.Message(), "You Must Wait a Turn to Recover Again.") << "still refused until another move";
}

TEST(TurnEngine, DodgeHandsTheTurnToMorvaneInTheSameStep) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  h.Click(Dodge);
  EXPECT_EQ(h.form.ScoreNum.Caption, "....0");
  // A dodge has no blow to report, so this single step already shows Morvane's turn, where the
  // other moves need one step for the result and another for the hand-over.
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Morvane's Turn. Morvane Is Thinking.");
  EXPECT_EQ(h.PendingStep(), "MPICKATTACK");
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{3})) << "a dodge makes no sound of its own";
  h.RunPendingStep();
  EXPECT_EQ(h.form.ScoreNum.Caption, "....0") << "no points for an attack announced after a dodge";
}

TEST(TurnEngine, MoveLabelsAnswerOnlyOnThePlayersTurnAndScreenLabelsOnlyBetweenFights) {
  EngineHarness h;
  h.game.StartLevel(1);
  h.random.Queue(0.75f);  // Morvane moves first
  h.loop.AdvanceBy(200);  // the bars are filling
  // Starting the level may already have recorded sounds; clearing them means that whatever is
  // found below came from the refused clicks.
  h.host.cues.clear();
  for (int i = 0; i <= 5; ++i) h.Click(i);
  for (int i = 6; i <= 8; ++i) forms::DeliverClick(h.form.Actions[i]);
  EXPECT_TRUE(h.host.cues.empty());
  EXPECT_EQ(h.game.Turn(), engine::TurnState::NoTurn);
  h.loop.AdvanceBy(500);
  ASSERT_EQ(h.game.Turn(), engine::TurnState::MorvanesTurn);
  // Calling the engine directly leaves out the form's click delivery, so this checks the engine's
  // own gate for all nine labels. The pending step must survive as well, or a stray click could
  // stall Morvane's turn.
  for (std::size_t i = 0; i <= 8; ++i) h.game.ChooseAction(engine::MoveAt(i));
  EXPECT_TRUE(h.host.cues.empty());
  EXPECT_EQ(h.PendingStep(), "MPICKATTACK");
}

// One pair of planted lives with the message and the pending step they must lead to. The name
// becomes part of the generated test's name, so it has to be unique and made of letters and
// digits.
struct DecisionCase {
  const char* name;
  std::int16_t morvaneLife;
  std::int16_t playerLife;
  const char* message;
  const char* step;
};

class Decisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(Decisions, AreMadeWhenTheTurnIsHandedOverAndArmTheirStepAtTwoDelays) {
  const DecisionCase& c = GetParam();
  EngineHarness h;
  h.StartFightWith(1, 1);
  testing_support::MatchSetup(h.game).Bars().morvane.life = c.morvaneLife;
  testing_support::MatchSetup(h.game).Bars().player.life = c.playerLife;
  // Dodge reaches the hand-over in one step, without a draw and without damage, so the planted
  // lives are judged exactly as they were set.
  h.Click(Dodge);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), c.message);
  EXPECT_EQ(h.MessageColor(), White);
  EXPECT_EQ(h.game.Turn(), engine::TurnState::NoTurn);
  EXPECT_EQ(h.PendingStep(), c.step);
  EXPECT_EQ(h.form.StepTimer.Interval(), 2000);
}

// A life of 2 counts as beaten although it is above zero. In the last case both sides are at or
// below that mark, and the player wins because Morvane is checked first.
INSTANTIATE_TEST_SUITE_P(
    TurnEngine, Decisions,
    ::testing::Values(DecisionCase{"MorvaneBeaten", 2, 177, "You Have DEFEATED Morvane!!!", "GIVEBONUS"},
                      DecisionCase{"PlayerBeaten", 177, 2, "Morvane Has DEFEATED You!!!", "GAMEOVER"},
                      DecisionCase{"BothBeatenMorvaneFirst", -4, 1, "You Have DEFEATED Morvane!!!", "GIVEBONUS"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of the limit: 2 is beaten in the cases above, while 3 on both sides lets the
// fight go on.
TEST(TurnEngine, ALifeOfThreeIsNotBeaten) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  testing_support::MatchSetup(h.game).Bars().morvane.life = 3;
  testing_support::MatchSetup(h.game).Bars().player.life = 3;
  h.Click(Dodge);
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "It's Morvane's Turn. Morvane Is Thinking.");
  EXPECT_EQ(h.game.Turn(), engine::TurnState::MorvanesTurn);
}

TEST(TurnEngine, SlowMessagesDoubleEveryDelayAndTheDecisionStepWaitsFourSeconds) {
  EngineHarness h;
  h.game.ChooseFastMessages(false);
  h.StartFightWith(1, 1);
  // The weakest punch takes 5, so a life of 1 falls to -4 and the hand-over after the blow decides
  // the level.
  testing_support::MatchSetup(h.game).Bars().morvane.life = 1;
  h.Click(Punch);
  h.random.Queue(0.0f);  // the punch's damage
  EXPECT_EQ(h.form.StepTimer.Interval(), 2000);
  h.RunPendingStep();
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You Have DEFEATED Morvane!!!");
  EXPECT_EQ(h.form.StepTimer.Interval(), 4000);
}

TEST(TurnEngine, ABarStillMovingWhenTheLevelIsDecidedRepeatsTheDecision) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  testing_support::MatchSetup(h.game).Bars().morvane.life = 12;
  // Life and width are set together so that the bar starts at rest. The punch then leaves it 10
  // units to shrink, 2 on each of the 5 ticks.
  testing_support::MatchSetup(h.game).Bars().morvane.width = 12;
  h.Click(Punch);
  h.random.Queue(0.99f);  // 10 damage: life 2, the bar has 5 ticks to go
  h.RunPendingStep();
  h.form.LifeBarTimer.SetEnabled(false);  // hold the bar so that it is still moving at the hand-over
  h.RunPendingStep();
  EXPECT_EQ(h.Message(), "You Have DEFEATED Morvane!!!");
  h.flashes.clear();
  h.form.LifeBarTimer.SetEnabled(true);
  h.random.Queue(0.0f);  // the bar's stop draws a side again
  // Long enough for the bar's ticks and the repeated message's flash, but far short of the 2000 ms
  // decision delay, so GIVEBONUS is still waiting afterwards.
  h.loop.AdvanceBy(200);
  EXPECT_EQ(h.form.MorvaneLife.Width, 2);
  EXPECT_EQ(h.flashes.size(), 1u) << "the stopped bar starts the same decision once more";
  EXPECT_EQ(h.Message(), "You Have DEFEATED Morvane!!!");
  EXPECT_EQ(h.PendingStep(), "GIVEBONUS");
}

TEST(TurnEngine, AStepTimerTickWithNoStepWaitingDoesNothingAndNoDelayArmsNothing) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  h.form.StepTimer.SetInterval(1000);
  h.form.StepTimer.SetEnabled(true);
  h.loop.AdvanceBy(1000);
  EXPECT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
  EXPECT_FALSE(h.form.StepTimer.Enabled());
  h.game.ScheduleStep(1000, {engine::Step::MorvaneTurnOver});
  // The second call replaces the first instead of queuing behind it, since the engine holds one
  // waiting step at a time.
  h.game.ScheduleStep(0, {engine::Step::MorvaneTurnOver});
  EXPECT_FALSE(h.form.StepTimer.Enabled()) << "no delay arms nothing";
  EXPECT_EQ(h.PendingStep(), "") << "and cancels the step that was waiting";
}

TEST(TurnEngine, ASecondClickOnAMoveWhileItIsResolvedIsIgnored) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  h.Click(Punch);
  h.Click(Punch);  // a double click
  h.Click(Kick);
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{3})) << "one click sound";
  EXPECT_EQ(h.form.ScoreNum.Caption, "...15") << "the points are earned once";
  EXPECT_EQ(h.PendingStep(), "PATTACK:2");
  h.random.Queue(0.0f);
  h.RunPendingStep();
  h.Click(Punch);  // still the player's move under way, until the turn is handed over
  EXPECT_EQ(h.PendingStep(), "PTURNOVER");
  EXPECT_EQ(h.MorvaneLife(), 172) << "one blow of 5";
}

TEST(TurnEngine, RecoveryIsAllowedAgainOnceAnotherMoveHasBeenResolved) {
  EngineHarness h;
  h.StartFightWith(1, 1);
  // A fallback value answers the draws nobody queued, because this test cares about which moves
  // are accepted and not about damage.
  h.random.SetFallback(0.0f);
  for (int move : {Recovery, Punch, Recovery}) {
    ASSERT_EQ(h.game.Turn(), engine::TurnState::PlayersTurn);
    h.Click(move);
    // A refused Recovery would leave MTURNOVER pending, so the PATTACK step proves that the move
    // was taken. Five steps then play the whole round and bring the turn back.
    ASSERT_EQ(h.PendingStep(), move == Punch ? "PATTACK:2" : "PATTACK:4") << "move " << move << " is accepted";
    for (int step = 0; step < 5; ++step) h.RunPendingStep();
  }
  EXPECT_EQ(h.Message(), "It's Your Turn. Select Your Attack.");
}

// How many random numbers each move and each of Morvane's attacks draws: the scripted source fails the
// test on a draw nobody queued, and any draw left over shows a draw that did not happen.
TEST(TurnEngine, EachMoveAndEachAttackTakesItsOwnNumberOfDraws) {
  const struct {
    int label;
    std::size_t moveDraws;
    std::size_t attackDraws;  // Morvane's answer: one, a second after a Dodge
  } cases[] = {{Dodge, 0, 2}, {Punch, 1, 1}, {PowerPunch, 1, 1}, {Recovery, 0, 1}, {Kick, 1, 1}, {PowerKick, 1, 1}};
  for (const auto& c : cases) {
    EngineHarness h;
    h.StartFightWith(1, 1);
    // Draws made while the fight was being set up are left out of the count.
    const std::size_t before = h.random.Draws();
    for (std::size_t i = 0; i < c.moveDraws + c.attackDraws; ++i) h.random.Queue(0.5f);
    h.Click(c.label);
    // The steps up to Morvane's first attack and its resolution.
    for (int step = 0;
         step < 4 && !h.PendingStep().starts_with("MTURNOVER") && !h.PendingStep().starts_with("MGOAGAIN"); ++step) {
      // The loop stops once Morvane's first attack is resolved. A dodge gets there in three steps
      // and the other moves in four; a fourth step after a dodge would already hand the turn back.
      h.RunPendingStep();
    }
    EXPECT_EQ(h.random.Draws() - before, c.moveDraws + c.attackDraws) << "label " << c.label;
    EXPECT_EQ(h.random.Pending(), 0u) << "label " << c.label;
  }
}

TEST(TurnEngine, MorvanesAnnouncementEarnsFivePointsWhenMorvaneMovesFirst) {
  EngineHarness h;
  h.StartFightWith(1, 2);
  ASSERT_EQ(h.PendingStep(), "MPICKATTACK");
  h.RunPendingStep();
  EXPECT_EQ(h.game.Score(), 5);
  EXPECT_EQ(h.form.ScoreNum.Caption, "....5");
}

TEST(TurnEngine, TheEndScreensLabelsAreRefusedByTheEngineWhileATurnIsUnderWay) {
  using engine::Move;
  for (auto state : {engine::TurnState::PlayersTurn, engine::TurnState::PlayersMoveUnderWay}) {
    EngineHarness h;
    h.StartFightWith(1, 1);
    // The state is planted directly, so the refusal depends on the turn alone and not on which
    // labels a screen happens to show.
    testing_support::MatchSetup(h.game).Turn() = state;
    for (Move label : {Move::QuitPlaying, Move::TryAgain, Move::Done}) {
      h.game.ChooseAction(label);
    }
    EXPECT_TRUE(h.host.cues.empty());
    EXPECT_TRUE(h.host.tracks.empty()) << "no screen changed";
    EXPECT_FALSE(h.loop.Quitting());
  }
  EngineHarness between;
  between.StartFightWith(1, 1);
  testing_support::MatchSetup(between.game).Turn() = engine::TurnState::NoTurn;
  between.game.ChooseAction(Move::QuitPlaying);
  EXPECT_EQ(between.host.cues, (std::vector<std::int16_t>{3})) << "between fights the engine takes it";
}

TEST(TurnEngine, AMessageShownTwiceByOneHandlerIsNeverSeen) {
  EngineHarness h;
  std::vector<std::string> painted;
  h.loop.SetPainter([&] { painted.push_back(h.Message()); });
  // This handler replaces the engine's own, so both messages are set within one tick. Each one
  // blanks the label and lets it be painted while the flash lasts, but "first" is blanked again
  // before any repaint can show it.
  h.form.StepTimer.Tick = [&] {
    h.game.ShowMessage("first", engine::MessageKind::Announcement);
    h.game.ShowMessage("second", engine::MessageKind::Announcement);
  };
  h.form.StepTimer.SetInterval(1000);
  h.form.StepTimer.SetEnabled(true);
  h.loop.AdvanceBy(1000);
  // The replacement handler does not stop the timer itself, so it is stopped here to keep a second
  // tick from adding more paints.
  h.form.StepTimer.SetEnabled(false);
  h.loop.Refresh();  // the repaint after the handler
  EXPECT_EQ(painted, (std::vector<std::string>{"", "", "second"})) << "only the flashes and the last message";
}

}  // namespace
