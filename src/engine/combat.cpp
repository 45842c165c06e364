// The rules of the fight: what each move and each attack does, and Morvane's attack patterns.
#include <cmath>
#include <vector>

#include "engine/match.h"

namespace engine {
namespace {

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
  std::size_t length;
};
const PatternRecipe Recipes[6] = {{{}, 0},
                                  {{"212", "121", "221", "112"}, 12},
                                  {{"1232", "3112", "2132", "32"}, 14},
                                  {{"2134", "2341", "3144", "2413"}, 16},
                                  {{"4152", "5242", "2341", "2541", "2354"}, 20},
                                  {{"25134", "26234", "15265", "36524", "21463"}, 25}};

}  // namespace

std::int16_t Match::RandomWhole(int count, int first) {
  return static_cast<std::int16_t>(static_cast<int>(std::floor(count * static_cast<double>(random_.Next()))) + first);
}

void Match::ResolvePlayerMove(std::int16_t move) {
  const std::int16_t m = MorvaneLifeValue();
  const std::int16_t p = PlayerLifeValue();
  std::int16_t d = 0;
  switch (static_cast<Move>(move)) {
    case Move::Punch:
    case Move::Kick:
      d = RandomWhole(6, 5);
      break;
    case Move::PowerPunch:
    case Move::PowerKick:
      // A power move right after a power move is the weaker one.
      d = IsPowerMove(LastPlayerMove) ? RandomWhole(11, 5) : RandomWhole(11, 10);
      break;
    default:
      break;
  }
  LastPlayerMove = move;

  switch (static_cast<Move>(move)) {
    case Move::Punch:
    case Move::PowerPunch:
    case Move::Kick:
    case Move::PowerKick:
      host_.PlaySoundEffect(SoundCue::PlayerBlowLands);
      ShowMessage("You hit Morvane for" + MessageNumber(d) + " Damage!", MessageKind::PlayerSide);
      SetMorvaneLife(static_cast<std::int16_t>(m - d));
      break;
    case Move::Recovery:
      // Recovery gives back only what Morvane's last attack took.
      d = LastMorvaneDamage;
      ShowMessage("You Recovered" + MessageNumber(d) + " Hit Points!", MessageKind::PlayerSide);
      SetPlayerLife(static_cast<std::int16_t>(p + d));
      break;
    default:
      break;
  }
}

void Match::ResolveMorvaneAttack(std::int16_t attack) {
  const std::int16_t p = PlayerLifeValue();
  std::int16_t d = 0;
  if (attack >= 1 && attack <= AttackCount) d = RandomWhole(Attacks[attack].spread, Attacks[attack].least);
  if (LastPlayerMove == Number(Move::Dodge)) {
    // After a Dodge: one chance in three of a complete miss, otherwise a third of the blow.
    d = RandomWhole(3, 1) == 1 ? 0 : static_cast<std::int16_t>(d / 3);
  }
  if (LastPlayerMove == Number(Move::Recovery)) d = static_cast<std::int16_t>(std::floor(d * 1.5));

  if (d > 0) {
    host_.PlaySoundEffect(SoundCue::MorvaneBlowLands);
    ShowMessage("Morvane hits you for" + MessageNumber(d) + " Damage!", MessageKind::MorvaneSide);
    SetPlayerLife(static_cast<std::int16_t>(p - d));
  } else {
    ShowMessage("Morvane Missed You Completely!", MessageKind::MorvaneSide);
  }
  LastMorvaneDamage = d;
}

std::int16_t Match::MorvanePickAttack() {
  const std::int16_t L = Level;
  const std::string& pattern = AttackPattern[L];
  const auto attack = static_cast<std::int16_t>(pattern[static_cast<std::size_t>(PatternPos[L] - 1)] - '0');
  // The pattern is read round and round.
  ++PatternPos[L];
  if (static_cast<std::size_t>(PatternPos[L]) > pattern.size()) PatternPos[L] = 1;

  ShowMessage(Attacks[attack].banner, MessageKind::MorvaneSide);
  if (LastPlayerMove != Number(Move::Dodge)) AddToScore(AnnouncementPoints);
  host_.PlaySoundEffect(SoundCue::MorvaneAnnouncesAttack);
  return attack;
}

void Match::BuildAttackPatterns() {
  for (std::int16_t L = FirstLevel; L <= LastLevel; ++L) {
    const PatternRecipe& recipe = Recipes[L];
    std::vector<std::string> scratch = recipe.fragments;
    const int choices = static_cast<int>(scratch.size());
    AttackPattern[L].clear();
    // Draw list positions until every fragment has been used once; a used one is simply drawn again.
    while (AttackPattern[L].size() < recipe.length) {
      std::string& fragment = scratch[static_cast<std::size_t>(RandomWhole(choices, 1) - 1)];
      if (fragment.empty()) continue;
      AttackPattern[L] += fragment;
      fragment.clear();
    }
    PatternPos[L] = RandomWhole(static_cast<int>(recipe.length), 1);
  }
}

}  // namespace engine
