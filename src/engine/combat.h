// The rules of the blows: what each move and each attack does, the damage drawn for it, and Morvane's
// attack patterns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/rules.h"
#include "platform/random.h"

namespace engine {

// One of `count` whole numbers from `first` on, each as likely.
std::int16_t DrawWhole(platform::Random& random, int count, int first);

// The damage a blow may do: one of `count` whole numbers from `least` on, each as likely.
struct DamageRange {
  int count;
  int least;
};

// The whole rule of one of the six moves of the fight.
struct MoveRule {
  Move move;
  // What a click on the move shows, and the points the click earns at once.
  const char* banner;
  int pointsAtClick;
  // The damage to Morvane, and right after a power move; a move that is no blow does none and draws nothing.
  bool isBlow;
  DamageRange damage;
  DamageRange damageAfterPowerMove;
  // Gives back what Morvane's last attack took.
  bool healsLastDamage;
  // Said instead when the move is chosen twice in a row; the player then has the turn again. Null: never.
  const char* refusedWhenRepeated;
  // Morvane's turn follows at once, with no "turn over" step between.
  bool endsTheTurnAtOnce;
  // A power move: Morvane answers it with two attacks, and a power move right after it is the weaker one.
  bool answeredTwice;
  // What the move does to Morvane's next attack: one chance in `missOneIn` of a complete miss (0: none) and
  // otherwise the damage divided by `damageDivisor`, then multiplied by `damageFactor`, whole part.
  int missOneIn;
  int damageDivisor;
  double damageFactor;
  // The player earns the announcement's points when Morvane announces the next attack.
  bool earnsAnnouncementPoints;
};
// The rule of Dodge to Power-Kick.
const MoveRule& RuleOf(Move move);
// Dodge to Power-Kick: the moves that have a rule.
constexpr bool IsFightMove(Move move) { return move >= Move::Dodge && move <= Move::PowerKick; }
// Power-Punch and Power-Kick, the moves Morvane answers twice; None and the end screens' labels are none.
bool IsPowerMove(Move move);
// Whether Morvane's announcement earns the player points after this last move.
bool EarnsAnnouncementPoints(Move lastMove);

// The whole rule of one of Morvane's attacks.
struct AttackRule {
  Attack attack;
  const char* banner;
  DamageRange damage;
};
// The rule of Love Arrow to Ice Blast.
const AttackRule& RuleOf(Attack attack);
// The banner Morvane announces an attack with; none for no attack.
const char* AttackBanner(Attack attack);

// The damage a move does to Morvane after the player's last move. A move that is no blow draws nothing.
std::int16_t PlayerBlowDamage(Move move, Move lastMove, platform::Random& random);

// The damage an attack does to the player after the player's last move, as that move changes it.
std::int16_t MorvaneBlowDamage(Attack attack, Move lastMove, platform::Random& random);

// Morvane's attack pattern for each year, put together from fragments at loading, and where it is read next.
struct AttackPatterns {
  // The patterns' digits, per level 1 to 5 (index 0 unused).
  std::array<std::string, 6> Pattern;
  // The next digit's position, counted from 1.
  std::array<std::int16_t, 6> Position{};

  void Build(platform::Random& random);
  // The attack at the reading position of this level's pattern; the pattern is read round and round.
  Attack Next(std::int16_t level);
  // How many fragments a level's pattern is put together from.
  static int FragmentCount(std::int16_t level);
};

}  // namespace engine
