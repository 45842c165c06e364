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

// The banner a click on a move shows, and the points the click earns at once.
struct MoveRule {
  const char* banner;
  int pointsAtClick;
};
const MoveRule& RuleOf(Move move);

// The banner Morvane announces an attack with.
const char* AttackBanner(Attack attack);

// The damage a move does to Morvane: a Punch or a Kick 5 to 10, a power move 10 to 20, or 5 to 15 right
// after a power move. Dodge and Recovery do none and draw nothing.
std::int16_t PlayerBlowDamage(Move move, Move lastMove, platform::Random& random);

// The damage an attack does to the player after the player's last move: after a Dodge one chance in three
// of a complete miss and otherwise a third of the blow; after a Recovery half as much again.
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
};

}  // namespace engine
