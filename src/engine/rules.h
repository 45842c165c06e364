// The game's vocabulary: every move, attack, sound cue, music track, turn state, message kind and step
// of the fight by name, and the fixed numbers of the rules. The names spell the game's own 16-bit numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// A vocabulary name as the game's 16-bit number.
template <typename Enum>
constexpr std::int16_t Number(Enum value) {
  return static_cast<std::int16_t>(value);
}

// The labels of the status panel's action list, numbered as the game counts moves: the label's index
// plus 1. The first six are the moves of the fight; the last three belong to the end screens.
enum class Move : std::int16_t {
  None = 0,
  Dodge = 1,
  Punch = 2,
  PowerPunch = 3,
  Recovery = 4,
  Kick = 5,
  PowerKick = 6,
  QuitPlaying = 7,
  TryAgain = 8,
  Done = 9,
};
inline constexpr std::int16_t MoveCount = 6;
inline constexpr std::int16_t ActionLabelCount = 9;

// The index of a move's label in the action list.
constexpr std::size_t ActionIndex(Move move) { return static_cast<std::size_t>(Number(move) - 1); }

// The label at this index of the action list, as a move.
constexpr Move MoveAt(std::size_t index) { return static_cast<Move>(index + 1); }

// Morvane's attacks, the digits of its attack patterns.
// None is no attack at all: it does no damage.
enum class Attack : std::int16_t {
  None = 0,
  LoveArrow = 1,
  SlapAttack = 2,
  SerenadeGrenade = 3,
  WingBlitz = 4,
  RudeLanguage = 5,
  IceBlast = 6,
};
inline constexpr std::int16_t AttackCount = 6;

enum class SoundCue : std::int16_t {
  PlayerBlowLands = 1,
  MorvaneBlowLands = 2,
  Click = 3,
  MorvaneAnnouncesAttack = 4,
  // A move key the fight did not take, heard only while speech is on: the fight itself never plays it.
  MoveRefused = 5,
};

// The built-in music pieces; a level plays track level + 1, so the five years play 2 to 6.
enum class MusicTrack : std::int16_t {
  Silence = 0,
  FirstYear = 2,
  Title = 7,
  GameOver = 8,
  Victory = 9,
};
constexpr MusicTrack YearMusic(std::int16_t level) { return static_cast<MusicTrack>(level + 1); }

// Who has the turn. A side drawn to move first or handed the turn is Player or Morvane.
enum class TurnState : std::int16_t {
  NoTurn = 0,
  PlayersTurn = 1,
  MorvanesTurn = 2,
  PlayersMoveUnderWay = 3,
};

// The colour of the play-by-play line: white, light blue, light red.
enum class MessageKind : std::int16_t {
  Announcement = 1,
  PlayerSide = 2,
  MorvaneSide = 3,
};

// The steps of the fight, each run by the step timer after its delay. The two attack steps carry the
// move or the attack they resolve.
enum class Step {
  PlayerAttack,
  MorvaneAttack,
  PlayerTurnOver,
  MorvanePickAttack,
  MorvaneGoesAgain,
  MorvaneTurnOver,
  GiveBonus,
  NextLevel,
  GameOver,
};
// A step's short name, as the diagnostic log and the tests write it.
constexpr std::string_view StepName(Step step) {
  constexpr std::array<std::string_view, 9> names = {"PATTACK",   "MATTACK",   "PTURNOVER", "MPICKATTACK", "MGOAGAIN",
                                                     "MTURNOVER", "GIVEBONUS", "NEXTLEVEL", "GAMEOVER"};
  return names[static_cast<std::size_t>(step)];
}

// Lives: where a level starts, and at or below which a side is beaten.
inline constexpr std::int16_t FullLife = 177;
inline constexpr std::int16_t BeatenLife = 2;
constexpr bool IsBeaten(std::int16_t life) { return life <= BeatenLife; }

// What the player earns each time Morvane announces an attack, unless the player's last move was a Dodge.
inline constexpr std::int16_t AnnouncementPoints = 5;
// A won level pays this much for every whole 5 points of life left.
inline constexpr int BonusPerFiveLife = 10;

// The life bars move this many pixels a tick: fast while they fill between fights, slowly in a fight.
inline constexpr int FillingBarSpeed = 5;
inline constexpr int FightingBarSpeed = 2;
inline constexpr int LifeBarTickMs = 10;

// The delay before each step of the fight, as "Fast Messages?" chooses it.
inline constexpr std::int16_t FastMessageDelay = 1000;
inline constexpr std::int16_t SlowMessageDelay = 2000;

// The loading runs on the first tick of the life-bar timer, this long after start-up.
inline constexpr int LoadingTickMs = 100;
// The music starts again from its beginning this often.
inline constexpr int MusicRestartMs = 60000;

// The five levels, each labelled with its year.
inline constexpr std::int16_t FirstLevel = 1;
inline constexpr std::int16_t LastLevel = 5;
inline constexpr std::array<const char*, 5> Years = {"1996", "1997", "1998", "1999", "2000"};

// The lines that hand the turn over; speech treats them as the least news of a turn.
inline constexpr const char* YourTurnMessage = "It's Your Turn. Select Your Attack.";
inline constexpr const char* MorvanesTurnMessage = "It's Morvane's Turn. Morvane Is Thinking.";

}  // namespace engine
