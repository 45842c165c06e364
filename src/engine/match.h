// The match: all the state of a game and every procedure of the fight, the board and the flow between
// levels and screens. The window's event handlers forward into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/main_form.h"
#include "engine/rules.h"
#include "forms/event_loop.h"
#include "platform/random.h"

namespace engine {

// What the match asks of the rest of the game: sound cues, music, the title area and the temporary files.
class MatchHost {
 public:
  virtual ~MatchHost() = default;
  virtual void PlaySoundEffect(SoundCue cue) = 0;
  virtual void SelectMusic(MusicTrack track) = 0;
  // Switches the title area between the loading banner (true) and the title menu (false).
  virtual void ShowLoading(bool loading) = 0;
  // The temporary directory with its trailing separator, or "".
  virtual std::string TempDir() = 0;
  virtual std::int16_t FileExists(const std::string& path) = 0;
  virtual void Kill(const std::string& path) = 0;
};

class Match {
 public:
  Match(MainForm& form, forms::EventLoop& loop, platform::Random& random, MatchHost& host);

  // Turn engine.
  void StartLevel(std::int16_t level);
  // Hands the turn to a side (PlayersTurn or MorvanesTurn), or decides the level when a side is beaten.
  void BeginTurn(engine::TurnState side);
  void ScheduleStep(std::int16_t delay, const std::string& tag);
  void ScheduleStep(std::int16_t delay, Step step);
  void RunStep();
  // A click on the action list's label at this index.
  void ChooseAction(std::int16_t index);

  // Combat rules and attack patterns.
  void ResolvePlayerMove(std::int16_t move);
  void ResolveMorvaneAttack(std::int16_t attack);
  std::int16_t MorvanePickAttack();
  void BuildAttackPatterns();

  // Board.
  void ShowMessage(const std::string& text, MessageKind kind);
  void SetScore(std::int16_t points);
  void SetPlayerLife(std::int16_t value);
  void SetMorvaneLife(std::int16_t value);
  void AnimateLifeBars();

  // Level flow.
  void StartGame(bool newGame);
  void ShowTitleScreen();
  void ShowGameOverScreen();
  void ShowVictoryScreen();
  // Answers 1 when the window should stay open (back to the title screen), 0 when the program ends.
  std::int16_t LeaveGame();
  void StartNewGameClicked();
  void ContinueGameClicked();
  void ExitGameClicked();
  void WindowClosing(std::int16_t& cancel);

  // Match state: 16-bit numbers that start at 0 and are never saved.
  std::int16_t GameActive = 0;
  engine::TurnState TurnState = engine::TurnState::NoTurn;
  std::int16_t Level = 0;
  std::int16_t Score = 0;
  std::int16_t LevelStartScore = 0;
  // The last move resolved (a Move's number); negative between Morvane's two attacks after a power move.
  std::int16_t LastPlayerMove = 0;
  std::int16_t LastMorvaneDamage = 0;
  std::int16_t MessageDelay = 0;
  std::int16_t StartUpDone = 0;
  // Morvane's attack pattern and reading position per level, 1 to 5 (index 0 unused).
  std::array<std::string, 6> AttackPattern;
  std::array<std::int16_t, 6> PatternPos{};

 private:
  // The delay before a step that follows a decided level: twice the message delay.
  std::int16_t DecidedDelay() const;
  std::int16_t PlayerLifeValue() const;
  std::int16_t MorvaneLifeValue() const;
  // One of `count` whole numbers from `first` on, each as likely.
  std::int16_t RandomWhole(int count, int first);
  // Adds to the score without leaving the 16-bit range: the score stops at its limits.
  void AddToScore(int change);
  void GiveBonus();
  void NextLevel();
  void DoneClicked();
  void RepaintAndLetEventsRun();
  void CloseMainWindow();

  MainForm& form_;
  forms::EventLoop& loop_;
  platform::Random& random_;
  MatchHost& host_;
};

// A number as messages write it: one blank in front when it is 0 or more.
std::string MessageNumber(int number);
// A tag's text read as a number, rounded to a whole number (halves to the even neighbour); 0 when it is none.
std::int16_t ReadWholeNumber(const std::string& text);

}  // namespace engine
