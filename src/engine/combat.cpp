// The rules of the fight: what each move and each attack does, and Morvane's attack patterns.
#include <cmath>
#include <vector>

#include "engine/morvane.h"

namespace {

struct AttackRule {
  const char* banner;
  int spread;  // the draw is spread x r, whole part, + least
  int least;
};
// Attacks 1 to 6.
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
  std::size_t length;
};
const PatternRecipe Recipes[6] = {{{}, 0},
                                  {{"212", "121", "221", "112"}, 12},
                                  {{"1232", "3112", "2132", "32"}, 14},
                                  {{"2134", "2341", "3144", "2413"}, 16},
                                  {{"4152", "5242", "2341", "2541", "2354"}, 20},
                                  {{"25134", "26234", "15265", "36524", "21463"}, 25}};

}  // namespace

std::int16_t Morvane::Draw(int k, int c) {
  return static_cast<std::int16_t>(static_cast<int>(std::floor(k * static_cast<double>(random_.Next()))) + c);
}

void Morvane::ResolvePlayerMove(std::int16_t move) {
  const std::int16_t m = MorvaneLifeValue();
  const std::int16_t p = PlayerLifeValue();
  std::int16_t d = 0;
  switch (move) {
    case 2:
    case 5:
      d = Draw(6, 5);
      break;
    case 3:
    case 6:
      // A power move right after a power move is the weaker one.
      d = IsPowerMove(LastPlayerMove) ? Draw(11, 5) : Draw(11, 10);
      break;
    default:
      break;
  }
  LastPlayerMove = move;

  switch (move) {
    case 2:
    case 3:
    case 5:
    case 6:
      host_.PlaySoundEffect(1);
      ShowMessage("You hit Morvane for" + Str(d) + " Damage!", PlayerSide);
      SetMorvaneLife(static_cast<std::int16_t>(m - d));
      break;
    case 4:
      // Recovery gives back only what Morvane's last attack took.
      d = LastMorvaneDamage;
      ShowMessage("You Recovered" + Str(d) + " Hit Points!", PlayerSide);
      SetPlayerLife(static_cast<std::int16_t>(p + d));
      break;
    default:
      break;
  }
}

void Morvane::ResolveMorvaneAttack(std::int16_t attack) {
  const std::int16_t p = PlayerLifeValue();
  std::int16_t d = 0;
  if (attack >= 1 && attack <= 6) d = Draw(Attacks[attack].spread, Attacks[attack].least);
  if (LastPlayerMove == 1) {
    // After a Dodge: one chance in three of a complete miss, otherwise a third of the blow.
    d = Draw(3, 1) == 1 ? 0 : static_cast<std::int16_t>(d / 3);
  }
  if (LastPlayerMove == 4) d = static_cast<std::int16_t>(std::floor(d * 1.5));

  if (d > 0) {
    host_.PlaySoundEffect(2);
    ShowMessage("Morvane hits you for" + Str(d) + " Damage!", MorvaneSide);
    SetPlayerLife(static_cast<std::int16_t>(p - d));
  } else {
    ShowMessage("Morvane Missed You Completely!", MorvaneSide);
  }
  LastMorvaneDamage = d;
}

std::int16_t Morvane::MorvanePickAttack() {
  const std::int16_t L = Level;
  const std::string& pattern = AttackPattern[L];
  const auto attack = static_cast<std::int16_t>(pattern[static_cast<std::size_t>(PatternPos[L] - 1)] - '0');
  // The pattern is read round and round.
  ++PatternPos[L];
  if (static_cast<std::size_t>(PatternPos[L]) > pattern.size()) PatternPos[L] = 1;

  ShowMessage(Attacks[attack].banner, MorvaneSide);
  if (LastPlayerMove != 1) AddToScore(5);
  host_.PlaySoundEffect(4);
  return attack;
}

void Morvane::BuildAttackPatterns() {
  for (std::int16_t L = 1; L <= 5; ++L) {
    const PatternRecipe& recipe = Recipes[L];
    std::vector<std::string> scratch = recipe.fragments;
    const int choices = static_cast<int>(scratch.size());
    AttackPattern[L].clear();
    // Draw list positions until every fragment has been used once; a used one is simply drawn again.
    while (AttackPattern[L].size() < recipe.length) {
      std::string& fragment = scratch[static_cast<std::size_t>(Draw(choices, 1) - 1)];
      if (fragment.empty()) continue;
      AttackPattern[L] += fragment;
      fragment.clear();
    }
    PatternPos[L] = Draw(static_cast<int>(recipe.length), 1);
  }
}
