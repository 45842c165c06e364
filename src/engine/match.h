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

  std::int16_t PlayerLife() const { return Bars.player.life; }
  std::int16_t MorvaneLife() const { return Bars.morvane.life; }

  // The state of the match, never saved. Level, the scores and the damage are the game's 16-bit numbers.
  bool GameActive = false;
  // Start-up has armed the one-time loading (which runs 100 ms later): from now on the title screen is the
  // menu's, at its full height, rather than the loading banner's.
  bool StartUpDone = false;
  engine::TurnState TurnState = engine::TurnState::NoTurn;
  std::int16_t Level = 0;
  std::int16_t Score = 0;
  std::int16_t LevelStartScore = 0;
  Move LastPlayerMove = Move::None;
  // Set between Morvane's two attacks after a power move: the last move then counts for nothing, and the
  // second attack ends Morvane's turn.
  bool SecondAttackDue = false;
  std::int16_t LastMorvaneDamage = 0;
  // The delay before each step, as "Fast Messages?" chooses it; 0 until the loading sets it.
  std::int16_t MessageDelay = 0;
  LifeBars Bars;
  // The step the step timer runs next; empty while the timer is off.
  std::optional<PendingStep> Pending;
  AttackPatterns Patterns;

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
