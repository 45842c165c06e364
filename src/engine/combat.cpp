// The rules of the blows and of Morvane's attack patterns.
#include "engine/combat.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// By move number.
const MoveRule Moves[7] = {{"", 0},
                           {"-=-=- DODGE -=-=-", 0},
                           {"-=-=- PUNCH -=-=-", 15},
                           {"-=-=- POWER-PUNCH -=-=-", 10},
                           {"-=-=- RECOVERY -=-=-", -5},
                           {"-=-=- KICK -=-=-", 15},
                           {"-=-=- POWER-KICK -=-=-", 10}};

// With r below 1, a blow runs from least to least + spread - 1: SLAP ATTACK, {5, 3}, does 3 to 7.
struct AttackRule {
  const char* banner;
  int spread;  // the draw is spread x r, whole part, + least
  int least;
};
// By attack number.
const AttackRule Attacks[7] = {{"", 0, 0},
                               {"-=-=- LOVE ARROW -=-=-", 3, 2},
                               {"-=-=- SLAP ATTACK -=-=-", 5, 3},
                               {"-=-=- SERENADE GRENADE -=-=-", 6, 5},
                               {"-=-=- WING BLITZ -=-=-", 8, 6},
                               {"-=-=- RUDE LANGUAGE -=-=-", 9, 8},
                               {"-=-=- ICE BLAST -=-=-", 11, 10}};

// The fragments each year's pattern is put together from, and the pattern's length.
struct PatternRecipe {
  std::vector<std::string> fragments;
  // Must equal the fragments' digits added up, as 4 + 4 + 4 + 2 = 14 in the second year. If it
  // were larger, Build would use up every fragment and loop forever.
  std::size_t length;
};
// Indexed by level, so row 0 is only a filler. Each digit is an attack number, and must stay
// within the Attacks table.
const PatternRecipe Recipes[6] = {{{}, 0},
                                  {{"212", "121", "221", "112"}, 12},
                                  {{"1232", "3112", "2132", "32"}, 14},
                                  {{"2134", "2341", "3144", "2413"}, 16},
                                  {{"4152", "5242", "2341", "2541", "2354"}, 20},
                                  {{"25134", "26234", "15265", "36524", "21463"}, 25}};

bool IsAttack(Attack attack) { return Number(attack) >= 1 && Number(attack) <= AttackCount; }

}  // namespace

std::int16_t DrawWhole(platform::Random& random, int count, int first) {
  // For count 6, first 5 and r = 0.5 this gives 3 + 5 = 8. An r of 1 would give 11, one past the
  // range.
  return static_cast<std::int16_t>(static_cast<int>(std::floor(count * static_cast<double>(random.Next()))) + first);
}

const MoveRule& RuleOf(Move move) {
  const std::int16_t n = Number(move);
  // A number outside the six moves falls back to entry 0, with an empty banner and no points.
  return Moves[n >= 1 && n <= MoveCount ? n : 0];
}

const char* AttackBanner(Attack attack) { return Attacks[IsAttack(attack) ? Number(attack) : 0].banner; }

std::int16_t PlayerBlowDamage(Move move, Move lastMove, platform::Random& random) {
  switch (move) {
    case Move::Punch:
    case Move::Kick:
      return DrawWhole(random, 6, 5);
    case Move::PowerPunch:
    case Move::PowerKick:
      // A power move right after a power move is the weaker one.
      return IsPowerMove(lastMove) ? DrawWhole(random, 11, 5) : DrawWhole(random, 11, 10);
    default:
      return 0;
  }
}

std::int16_t MorvaneBlowDamage(Attack attack, Move lastMove, platform::Random& random) {
  std::int16_t d = 0;
  if (IsAttack(attack)) {
    const AttackRule& rule = Attacks[Number(attack)];
    d = DrawWhole(random, rule.spread, rule.least);
  }
  // The division drops the remainder: a blow of 10 becomes 3, and a blow of 2 becomes 0, which the
  // match also announces as a miss.
  if (lastMove == Move::Dodge) d = DrawWhole(random, 3, 1) == 1 ? 0 : static_cast<std::int16_t>(d / 3);
  // Rounded down, so a blow of 5 becomes 7.
  if (lastMove == Move::Recovery) d = static_cast<std::int16_t>(std::floor(d * 1.5));
  return d;
}

void AttackPatterns::Build(platform::Random& random) {
  for (std::int16_t L = FirstLevel; L <= LastLevel; ++L) {
    const PatternRecipe& recipe = Recipes[L];
    std::vector<std::string> scratch = recipe.fragments;
    const int choices = static_cast<int>(scratch.size());
    Pattern[L].clear();
    // Draw list positions until every fragment has been used once; a used one is simply drawn again.
    while (Pattern[L].size() < recipe.length) {
      // A reference into the scratch copy, so clearing it below marks the fragment as used and
      // leaves Recipes whole for the next Build.
      std::string& fragment = scratch[static_cast<std::size_t>(DrawWhole(random, choices, 1) - 1)];
      if (fragment.empty()) continue;
      Pattern[L] += fragment;
      fragment.clear();
    }
    // Reading starts at a random digit, so a year's fight can open in the middle of a fragment.
    Position[L] = DrawWhole(random, static_cast<int>(recipe.length), 1);
  }
}

// Build must have run first: until then Position is 0 and the pattern is empty, so there is no
// digit to read.
Attack AttackPatterns::Next(std::int16_t level) {
  const std::string& pattern = Pattern[level];
  const auto attack = static_cast<Attack>(pattern[static_cast<std::size_t>(Position[level] - 1)] - '0');
  ++Position[level];
  // In the first year, reading digit 12 moves the position to 13, past the end, and so back to 1.
  if (static_cast<std::size_t>(Position[level]) > pattern.size()) Position[level] = 1;
  return attack;
}

}  // namespace engine
