// The rules of the blows and of Morvane's attack patterns.
#include "engine/combat.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Holds the fight's numbers as tables and turns them into damage and attack choices. RuleOf looks
// up a row, and the two damage functions draw from the row's range and adjust the result for the
// player's last move. Build joins each year's fragments into a digit string, from which Next reads
// one attack per call, so Build has to run first. Randomness comes from the caller's generator, so
// the order of draws is part of the result.
constexpr DamageRange NoDamage{0, 0};

// In the order of the moves, from Dodge.
constexpr std::array<MoveRule, MoveCount> Moves = {{
    {Move::Dodge, "-=-=- DODGE -=-=-", 0, false, NoDamage, NoDamage, false, nullptr, true, false, 3, 3, 1.0, false},
    {Move::Punch, "-=-=- PUNCH -=-=-", 15, true, {6, 5}, {6, 5}, false, nullptr, false, false, 0, 1, 1.0, true},
    {Move::PowerPunch,
     "-=-=- POWER-PUNCH -=-=-",
     10,
     true,
     {11, 10},
     {11, 5},
     false,
     nullptr,
     false,
     true,
     0,
     1,
     1.0,
     true},
    {Move::Recovery, "-=-=- RECOVERY -=-=-", -5, false, NoDamage, NoDamage, true,
     "You Must Wait a Turn to Recover Again.", false, false, 0, 1, 1.5, true},
    {Move::Kick, "-=-=- KICK -=-=-", 15, true, {6, 5}, {6, 5}, false, nullptr, false, false, 0, 1, 1.0, true},
    {Move::PowerKick,
     "-=-=- POWER-KICK -=-=-",
     10,
     true,
     {11, 10},
     {11, 5},
     false,
     nullptr,
     false,
     true,
     0,
     1,
     1.0,
     true},
}};

// In the order of the attacks, from Love Arrow.
constexpr std::array<AttackRule, AttackCount> Attacks = {{
    {Attack::LoveArrow, "-=-=- LOVE ARROW -=-=-", {3, 2}},
    {Attack::SlapAttack, "-=-=- SLAP ATTACK -=-=-", {5, 3}},
    {Attack::SerenadeGrenade, "-=-=- SERENADE GRENADE -=-=-", {6, 5}},
    {Attack::WingBlitz, "-=-=- WING BLITZ -=-=-", {8, 6}},
    {Attack::RudeLanguage, "-=-=- RUDE LANGUAGE -=-=-", {9, 8}},
    {Attack::IceBlast, "-=-=- ICE BLAST -=-=-", {11, 10}},
}};

// Evaluated at compile time: RuleOf indexes by enum number minus one, so a row out of place would
// silently give one move another's rule.
constexpr bool RowsFollowTheirEnums() {
  for (std::size_t i = 0; i < Moves.size(); ++i) {
    if (Number(Moves[i].move) != static_cast<int>(i) + 1) return false;
  }
  for (std::size_t i = 0; i < Attacks.size(); ++i) {
    if (Number(Attacks[i].attack) != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(RowsFollowTheirEnums(), "each row of the move and attack tables sits at its enum's place");

// The fragments each year's pattern is put together from, and the pattern's length.
struct PatternRecipe {
  std::vector<std::string> fragments;
  std::size_t length;
};
// Indexed by level, hence the empty row 0. Each digit is an attack's number, and each length
// equals the sum of its fragments' lengths (level 2: 4 + 4 + 4 + 2 = 14). A greater length would
// keep Build looping forever once the fragments ran out.
const PatternRecipe Recipes[6] = {{{}, 0},
                                  {{"212", "121", "221", "112"}, 12},
                                  {{"1232", "3112", "2132", "32"}, 14},
                                  {{"2134", "2341", "3144", "2413"}, 16},
                                  {{"4152", "5242", "2341", "2541", "2354"}, 20},
                                  {{"25134", "26234", "15265", "36524", "21463"}, 25}};

bool IsAttack(Attack attack) { return attack >= Attack::LoveArrow && attack <= Attack::IceBlast; }

std::int16_t Draw(platform::Random& random, DamageRange range) { return DrawWhole(random, range.count, range.least); }

}  // namespace

// Scales the draw, rounds down and shifts: count 6, first 5 and a draw of 0.5 give floor(3.0) + 5
// = 8.
std::int16_t DrawWhole(platform::Random& random, int count, int first) {
  return static_cast<std::int16_t>(static_cast<int>(std::floor(count * static_cast<double>(random.Next()))) + first);
}

// A move without a row makes at() throw, so callers test IsFightMove first.
const MoveRule& RuleOf(Move move) { return Moves.at(static_cast<std::size_t>(Number(move) - 1)); }

bool IsPowerMove(Move move) { return IsFightMove(move) && RuleOf(move).answeredTwice; }

// A last move without a rule, such as None, earns the points; among the six moves only Dodge does
// not.
bool EarnsAnnouncementPoints(Move lastMove) {
  return !IsFightMove(lastMove) || RuleOf(lastMove).earnsAnnouncementPoints;
}

const AttackRule& RuleOf(Attack attack) { return Attacks.at(static_cast<std::size_t>(Number(attack) - 1)); }

const char* AttackBanner(Attack attack) { return IsAttack(attack) ? RuleOf(attack).banner : ""; }

std::int16_t PlayerBlowDamage(Move move, Move lastMove, platform::Random& random) {
  if (!IsFightMove(move) || !RuleOf(move).isBlow) return 0;
  const MoveRule& rule = RuleOf(move);
  // Punch draws 5 to 10 either way; a power move draws 10 to 20, but 5 to 15 right after another
  // power move.
  return Draw(random, IsPowerMove(lastMove) ? rule.damageAfterPowerMove : rule.damage);
}

std::int16_t MorvaneBlowDamage(Attack attack, Move lastMove, platform::Random& random) {
  // This draw comes before the miss draw, so a complete miss still uses up both.
  std::int16_t d = IsAttack(attack) ? Draw(random, RuleOf(attack).damage) : 0;
  if (!IsFightMove(lastMove)) return d;
  const MoveRule& last = RuleOf(lastMove);
  if (last.missOneIn > 0) {
    // Only Dodge gets here: a drawn 14 becomes 0 one time in three, otherwise 14 / 3 = 4.
    d = DrawWhole(random, last.missOneIn, 1) == 1 ? 0 : static_cast<std::int16_t>(d / last.damageDivisor);
  }
  // After Recovery the factor is 1.5, so 7 becomes floor(10.5) = 10.
  return static_cast<std::int16_t>(std::floor(d * last.damageFactor));
}
void AttackPatterns::Build(platform::Random& random) {
  for (std::int16_t L = FirstLevel; L <= LastLevel; ++L) {
    const PatternRecipe& recipe = Recipes[L];
    // A working copy, since used fragments are emptied below while the recipe must stay whole for
    // another Build.
    std::vector<std::string> scratch = recipe.fragments;
    const int choices = static_cast<int>(scratch.size());
    Pattern[L].clear();
    // Draw list positions until every fragment has been used once; a used one is simply drawn again.
    while (Pattern[L].size() < recipe.length) {
      std::string& fragment = scratch[static_cast<std::size_t>(DrawWhole(random, choices, 1) - 1)];
      if (fragment.empty()) continue;
      Pattern[L] += fragment;
      fragment.clear();
    }
    // Reading starts at a random digit, so the same joined pattern can open with a different
    // attack.
    Position[L] = DrawWhole(random, static_cast<int>(recipe.length), 1);
  }
}

int AttackPatterns::FragmentCount(std::int16_t level) { return static_cast<int>(Recipes[level].fragments.size()); }

Attack AttackPatterns::Next(std::int16_t level) {
  const std::string& pattern = Pattern[level];
  const auto attack = static_cast<Attack>(pattern[static_cast<std::size_t>(Position[level] - 1)] - '0');
  ++Position[level];
  // Wraps after the last digit: with 12 digits, reading position 12 moves it to 13, which goes
  // back to 1.
  if (static_cast<std::size_t>(Position[level]) > pattern.size()) Position[level] = 1;
  return attack;
}

}  // namespace engine
