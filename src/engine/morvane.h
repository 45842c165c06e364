// The match: the module that holds all the state of a game and every procedure of the fight, the board
// and the flow between levels and screens. The window's event handlers forward into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/main_form.h"
#include "forms/event_loop.h"
#include "platform/random.h"

// What the match asks of the rest of the game: sound cues, music, the title area and the temporary files.
class MorvaneHost {
 public:
  virtual ~MorvaneHost() = default;
  virtual void PlaySoundEffect(std::int16_t cue) = 0;
  virtual void SelectMusic(std::int16_t track) = 0;
  // Switches the title area between the loading banner (true) and the title menu (false).
  virtual void ShowLoading(bool loading) = 0;
  // The temporary directory with its trailing separator, or "".
  virtual std::string TempDir() = 0;
  virtual std::int16_t FileExists(const std::string& path) = 0;
  virtual void Kill(const std::string& path) = 0;
};

// Message kinds: the colour of the play-by-play line.
enum MessageKind : std::int16_t { Announcement = 1, PlayerSide = 2, MorvaneSide = 3 };

class Morvane {
 public:
  Morvane(MainForm& form, forms::EventLoop& loop, platform::Random& random, MorvaneHost& host);

  // Turn engine.
  void StartLevel(std::int16_t level);
  void BeginTurn(std::int16_t side);
  void ScheduleStep(std::int16_t delay, const std::string& tag);
  void RunStep();
  void ChooseAction(std::int16_t Index);

  // Combat rules and attack patterns.
  void ResolvePlayerMove(std::int16_t move);
  void ResolveMorvaneAttack(std::int16_t attack);
  std::int16_t MorvanePickAttack();
  void BuildAttackPatterns();

  // Board.
  void ShowMessage(const std::string& text, std::int16_t kind);
  void SetScore(std::int16_t points);
  void SetPlayerLife(std::int16_t value);
  void SetMorvaneLife(std::int16_t value);
  void AnimateLifeBars();

  // Level flow.
  void StartGame(bool newGame);
  void ShowTitleScreen();
  void ShowGameOverScreen();
  void ShowVictoryScreen();
  std::int16_t LeaveGame();
  void Command1_Click();
  void Command3_Click();
  void Command4_Click();
  void Form_Unload(std::int16_t& Cancel);

  // Module state: 16-bit numbers that start at 0 and are never saved.
  std::int16_t GameActive = 0;
  std::int16_t TurnState = 0;
  std::int16_t Level = 0;
  std::int16_t Score = 0;
  std::int16_t LevelStartScore = 0;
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
  // A draw of k x r, cut to its whole part, plus c.
  std::int16_t Draw(int k, int c);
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
  MorvaneHost& host_;
};

// Power-Punch and Power-Kick: Morvane answers them with two attacks.
constexpr bool IsPowerMove(std::int16_t move) { return move == 3 || move == 6; }

// A number as messages write it: one blank in front when it is 0 or more.
std::string Str(int number);
// A tag's text read as a number, rounded to a whole number (halves to the even neighbour); 0 when it is none.
std::int16_t ReadWholeNumber(const std::string& text);
