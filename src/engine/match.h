// The match: all the state of a game and every procedure of the fight and of the flow between years and
// screens. The window's event handlers and timers call in; it answers through the view, the step scheduler
// and the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/combat.h"
#include "engine/fight_view.h"
#include "engine/life_bars.h"
#include "engine/match_host.h"
#include "engine/rules.h"
#include "engine/step_scheduler.h"
#include "platform/random.h"

namespace testing_support {
class MatchSetup;
}

namespace engine {

// The step the step timer runs next, with the move or the attack an attack step resolves.
struct PendingStep {
  Step step{};
  Move move = Move::None;
  Attack attack = Attack::None;

  bool operator==(const PendingStep&) const = default;
};
// "MTURNOVER", or "PATTACK:5" and "MATTACK:2" with the move's or the attack's number.
std::string Describe(const PendingStep& step);

class Match {
 public:
  Match(FightView& view, StepScheduler& scheduler, platform::Random& random, MatchHost& host);

  // Turns.
  void StartLevel(std::int16_t level);
  // Hands the turn to a side (PlayersTurn or MorvanesTurn), or decides the level when a side is beaten.
  void BeginTurn(engine::TurnState side);
  // Arms the step timer for this step; no delay cancels whatever step was waiting.
  void ScheduleStep(std::int16_t delay, PendingStep step);
  // The step timer's tick.
  void RunStep();
  // A click on the action list's label of this move.
  void ChooseAction(Move move);

  // Blows and attack patterns.
  void ResolvePlayerMove(Move move);
  void ResolveMorvaneAttack(Attack attack);
  Attack MorvanePickAttack();
  void BuildAttackPatterns();

  // The board.
  void ShowMessage(const std::string& text, MessageKind kind);
  void SetScore(std::int16_t points);
  void SetPlayerLife(std::int16_t life);
  void SetMorvaneLife(std::int16_t life);
  // The life-bar timer's tick. Answers false when it left everything as it was shown: a bar heading below
  // empty stays empty and its timer keeps ticking.
  bool AnimateLifeBars();

  // Years and screens.
  void StartGame(bool newGame);
  void ShowTitleScreen();
  void ShowGameOverScreen();
  void ShowVictoryScreen();
  // True when the window should stay open (back to the title screen), false when the program ends.
  bool LeaveGame();
  void StartNewGameClicked();
  void ContinueGameClicked();
  void ExitGameClicked();
  // The window is asked to close; true keeps it open.
  bool WindowClosing();

  // The start-up is over: from now on the title screen comes back with its menu, not the loading picture.
  void FinishStartUp() { startUpDone_ = true; }
  // The one-time loading is over: messages take their fast pace, and the title menu shows.
  void FinishLoading();
  // "Fast Messages?": the delay before each step of the fight.
  void ChooseFastMessages(bool fast);

  // The state of the match, never saved. Level, the scores and the damage are the game's 16-bit numbers.
  // A year is set up and not yet left for the title screen.
  bool GameActive() const { return gameActive_; }
  // Start-up has armed the one-time loading (which runs 100 ms later): from now on the title screen is the
  // menu's, at its full height, rather than the loading banner's.
  bool StartUpDone() const { return startUpDone_; }
  Screen ScreenShown() const { return screen_; }
  // A year has begun since the program started: "Continue Game" goes on with it.
  bool CanContinue() const { return canContinue_; }
  engine::TurnState Turn() const { return turn_; }
  std::int16_t Level() const { return level_; }
  std::int16_t Score() const { return score_; }
  std::int16_t LevelStartScore() const { return levelStartScore_; }
  Move LastPlayerMove() const { return lastPlayerMove_; }
  // Set between Morvane's two attacks after a power move: the last move then counts for nothing, and the
  // second attack ends Morvane's turn.
  bool SecondAttackDue() const { return secondAttackDue_; }
  std::int16_t LastMorvaneDamage() const { return lastMorvaneDamage_; }
  // The delay before each step, as "Fast Messages?" chooses it; 0 until the loading sets it.
  std::int16_t MessageDelay() const { return messageDelay_; }
  const LifeBars& Bars() const { return bars_; }
  std::int16_t PlayerLife() const { return bars_.player.life; }
  std::int16_t MorvaneLife() const { return bars_.morvane.life; }
  // The step the step timer runs next; empty while the timer is off.
  const std::optional<PendingStep>& Pending() const { return pending_; }
  const AttackPatterns& Patterns() const { return patterns_; }

 private:
  // The delay before a step that follows a decided level: twice the message delay.
  std::int16_t DecidedDelay() const;
  // The last move as the rules read it: no move at all between Morvane's two attacks.
  Move LastMoveForRules() const;
  void ShowLives();
  void CancelSteps();
  // Adds to the score without leaving the 16-bit range: the score stops at its limits.
  void AddToScore(int change);
  void GiveBonus();
  void NextLevel();
  void DoneClicked();
  void RepaintAndLetEventsRun();
  // Shows a screen: every change of screen goes through here, so that a screen can tell whether it is still
  // the one shown.
  void ShowScreen(Screen screen);
  // Paints, lets events run, then starts the screen's music, unless a handler that ran meanwhile changed the
  // screen (a fight started, the title came back): that screen's music stands.
  void LetEventsRunThenSelectMusic(MusicTrack track);
  void CloseMainWindow();

  // Tests set up, in one go, positions that the rules take many turns to reach.
  friend class ::testing_support::MatchSetup;

  bool gameActive_ = false;
  bool startUpDone_ = false;
  Screen screen_ = Screen::Loading;
  bool canContinue_ = false;
  engine::TurnState turn_ = engine::TurnState::NoTurn;
  std::int16_t level_ = 0;
  std::int16_t score_ = 0;
  std::int16_t levelStartScore_ = 0;
  Move lastPlayerMove_ = Move::None;
  bool secondAttackDue_ = false;
  std::int16_t lastMorvaneDamage_ = 0;
  std::int16_t messageDelay_ = 0;
  LifeBars bars_;
  std::optional<PendingStep> pending_;
  AttackPatterns patterns_;

  FightView& view_;
  StepScheduler& scheduler_;
  platform::Random& random_;
  MatchHost& host_;
  // How many times the screen has changed.
  std::uint32_t screenChanges_ = 0;
};

// A number as messages write it: one blank in front when it is 0 or more.
std::string MessageNumber(int number);

}  // namespace engine
