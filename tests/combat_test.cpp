// The rules of the fight at the edges of every random draw, and Morvane's attack patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "support/engine_harness.h"
#include "support/match_setup.h"

namespace {

using testing_support::EngineHarness;
using enum engine::Move;
using A = engine::Attack;

constexpr float Top = 0.99999994f;  // the largest draw below 1

struct MoveCase {
  const char* name;
  engine::Move lastMove;
  engine::Move move;
  float draw;
  int damage;
};

// Each case runs as its own test on a fresh harness. The last move is part of the case because a
// power move's range depends on the move before it.
class PlayerMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlayerMoves, DealTheirRangeAtBothEndsOfTheDraw) {
  const MoveCase& c = GetParam();
  EngineHarness h;
  // The last move has to be set before the resolve call, which replaces it with the move just
  // made, as the final check shows.
  testing_support::MatchSetup(h.game).LastPlayerMove() = c.lastMove;
  h.random.Queue(c.draw);
  h.game.ResolvePlayerMove(c.move);
  // Both fighters start a fresh harness at 177, so a low punch leaves Morvane at 172 and a high
  // one at 167.
  EXPECT_EQ(h.MorvaneLife(), 177 - c.damage);
  EXPECT_EQ(h.Message(), "You hit Morvane for " + std::to_string(c.damage) + " Damage!");
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{1}));
  EXPECT_EQ(h.game.LastPlayerMove(), c.move);
}

// A power move deals 10 to 20, but only 5 to 15 straight after another power move, of either kind.
// Recovery in between does not weaken it. The lambda turns the case name into the test's name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Combat, PlayerMoves,
                         ::testing::Values(MoveCase{"PunchLow", None, Punch, 0.0f, 5},
                                           MoveCase{"PunchHigh", None, Punch, Top, 10},
                                           MoveCase{"KickLow", Punch, Kick, 0.0f, 5},
                                           MoveCase{"KickHigh", Punch, Kick, Top, 10},
                                           MoveCase{"PowerLow", None, PowerPunch, 0.0f, 10},
                                           MoveCase{"PowerHigh", Recovery, PowerKick, Top, 20},
                                           MoveCase{"WeakPowerLow", PowerPunch, PowerKick, 0.0f, 5},
                                           MoveCase{"WeakPowerHigh", PowerKick, PowerPunch, Top, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AttackCase {
  const char* name;
  engine::Move lastMove;
  engine::Attack attack;
  std::vector<float> draws;  // the damage, then the dodge's miss draw
  int damage;
  bool secondAttackDue = false;  // Morvane's second attack after a power move
};

class MorvaneAttacks : public ::testing::TestWithParam<AttackCase> {};

TEST_P(MorvaneAttacks, DealTheirRangeWithTheModifiersOfThePlayersLastMove) {
  const AttackCase& c = GetParam();
  EngineHarness h;
  testing_support::MatchSetup(h.game).LastPlayerMove() = c.lastMove;
  // Draws are handed out in the order queued, so the damage comes first and a dodge's miss draw
  // second.
  for (float draw : c.draws) h.random.Queue(draw);
  h.game.ResolveMorvaneAttack(c.attack);
  // A leftover draw would mean that the dodge step was skipped, which the damage alone might not
  // reveal.
  EXPECT_EQ(h.random.Pending(), 0u) << "every draw was taken";
  EXPECT_EQ(h.PlayerLife(), 177 - c.damage);
  EXPECT_EQ(h.game.LastMorvaneDamage(), c.damage);
  // No damage means another message and no cue, whether the dodge avoided the attack outright or
  // the reduced damage rounded down to 0.
  if (c.damage > 0) {
    EXPECT_EQ(h.Message(), "Morvane hits you for " + std::to_string(c.damage) + " Damage!");
    EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{2}));
  } else {
    EXPECT_EQ(h.Message(), "Morvane Missed You Completely!");
    EXPECT_TRUE(h.host.cues.empty()) << "a complete miss is silent";
  }
}

// A dodge either misses completely, as with a miss draw of 0, or leaves a third, rounded down: 20
// becomes 6, 4 becomes 1, and 2 becomes 0, which counts as a miss. After Recovery the damage is
// half as much again, so the Ice Blast's 10 to 20 becomes 15 to 30.
INSTANTIATE_TEST_SUITE_P(
    Combat, MorvaneAttacks,
    ::testing::Values(AttackCase{"LoveArrowLow", Punch, A::LoveArrow, {0.0f}, 2},
                      AttackCase{"LoveArrowHigh", Punch, A::LoveArrow, {Top}, 4},
                      AttackCase{"SlapLow", Kick, A::SlapAttack, {0.0f}, 3},
                      AttackCase{"SlapHigh", Kick, A::SlapAttack, {Top}, 7},
                      AttackCase{"SerenadeLow", None, A::SerenadeGrenade, {0.0f}, 5},
                      AttackCase{"SerenadeHigh", None, A::SerenadeGrenade, {Top}, 10},
                      AttackCase{"WingBlitzLow", Punch, A::WingBlitz, {0.0f}, 6},
                      AttackCase{"WingBlitzHigh", Punch, A::WingBlitz, {Top}, 13},
                      AttackCase{"RudeLanguageLow", Punch, A::RudeLanguage, {0.0f}, 8},
                      AttackCase{"RudeLanguageHigh", Punch, A::RudeLanguage, {Top}, 16},
                      AttackCase{"IceBlastLow", Punch, A::IceBlast, {0.0f}, 10},
                      AttackCase{"IceBlastHigh", Punch, A::IceBlast, {Top}, 20},
                      AttackCase{"DodgedCompleteMiss", Dodge, A::IceBlast, {Top, 0.0f}, 0},
                      AttackCase{"DodgedThirdOfFour", Dodge, A::LoveArrow, {Top, 0.5f}, 1},
                      AttackCase{"DodgedThirdOfTwoIsAMiss", Dodge, A::LoveArrow, {0.0f, Top}, 0},
                      AttackCase{"DodgedIceBlast", Dodge, A::IceBlast, {Top, Top}, 6},
                      AttackCase{"AfterRecoveryLow", Recovery, A::IceBlast, {0.0f}, 15},
                      AttackCase{"AfterRecoveryHigh", Recovery, A::IceBlast, {Top}, 30},
                      AttackCase{"SecondAttackAfterPowerMoveHasNoModifier", PowerKick, A::IceBlast, {Top}, 20, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The player lacks 27 points but gets back just the 7 of the last hit: 150 + 7 = 157. No draw is
// queued because Recovery takes none.
TEST(Combat, RecoveryGivesBackOnlyTheLastAttacksDamageAndNoCue) {
  EngineHarness h;
  h.SetLives(150, 177);
  testing_support::MatchSetup(h.game).LastMorvaneDamage() = 7;
  h.game.ResolvePlayerMove(Recovery);
  EXPECT_EQ(h.Message(), "You Recovered 7 Hit Points!");
  EXPECT_EQ(h.PlayerLife(), 157);
  EXPECT_TRUE(h.host.cues.empty());
  EXPECT_EQ(h.random.Draws(), 0u);
}

// The weakest Ice Blast deals 10, so a life of 1 ends at -9 and is not held at 0. Code that looks
// for a beaten fighter must therefore accept values below 0.
TEST(Combat, ABlowLargerThanTheLifeLeftMakesTheLifeNegative) {
  EngineHarness h;
  h.SetLives(1, 177);
  testing_support::MatchSetup(h.game).LastPlayerMove() = Punch;
  h.random.Queue(0.0f);
  h.game.ResolveMorvaneAttack(A::IceBlast);
  EXPECT_EQ(h.PlayerLife(), -9);
}

// Positions count from 1. From 11 in a pattern of 12, the picks read '3' and then '6', wrap to
// position 1, and read '2' there. The first two picks add 10 points together; the third, after a
// dodge, adds none, yet still shows its attack and plays cue 4.
TEST(Combat, MorvaneReadsItsPatternRoundAndRoundAndEarnsThePlayerPointsUnlessTheyDodged) {
  EngineHarness h;
  testing_support::MatchSetup(h.game).Level() = 1;
  testing_support::MatchSetup(h.game).Patterns().Pattern[1] = "212121212136";
  testing_support::MatchSetup(h.game).Patterns().Position[1] = 11;
  testing_support::MatchSetup(h.game).LastPlayerMove() = Punch;
  EXPECT_EQ(h.game.MorvanePickAttack(), A::SerenadeGrenade);
  EXPECT_EQ(h.Message(), "-=-=- SERENADE GRENADE -=-=-");
  EXPECT_EQ(h.game.MorvanePickAttack(), A::IceBlast);
  EXPECT_EQ(h.Message(), "-=-=- ICE BLAST -=-=-");
  EXPECT_EQ(h.game.Patterns().Position[1], 1);
  EXPECT_EQ(h.game.Score(), 10);
  testing_support::MatchSetup(h.game).LastPlayerMove() = Dodge;
  EXPECT_EQ(h.game.MorvanePickAttack(), A::SlapAttack);
  EXPECT_EQ(h.game.Score(), 10);
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{4, 4, 4}));
}

// Shuffling whole fragments changes the order of the attacks but not how often each occurs, so the
// counts hold for whichever seed is used.
TEST(AttackPatterns, HoldEveryFragmentOnceWhateverTheOrder) {
  // Attack counts per year for attacks 1 to 6.
  const std::map<int, std::vector<int>> counts = {{1, {6, 6, 0, 0, 0, 0}},
                                                  {2, {4, 6, 4, 0, 0, 0}},
                                                  {3, {4, 3, 4, 5, 0, 0}},
                                                  {4, {3, 6, 2, 5, 4, 0}},
                                                  {5, {3, 6, 4, 4, 4, 4}}};
  // The unused 0 at the front lets the level index the array directly. Each length is the sum of
  // its row above, such as 4 + 6 + 4 = 14 for year 2.
  const std::size_t lengths[] = {0, 12, 14, 16, 20, 25};
  std::set<std::string> patternsOfYearFive;
  for (float seed = 1; seed <= 40; ++seed) {
    EngineHarness h;
    platform::MersenneRandom random;
    random.Seed(-seed);
    // This match is built by hand because it needs the real generator in place of the harness's
    // queued draws; the harness lends the rest.
    engine::Match game(h.view, h.timers, random, h.host);
    game.BuildAttackPatterns();
    for (int level = 1; level <= 5; ++level) {
      const std::string& pattern = game.Patterns().Pattern[level];
      ASSERT_EQ(pattern.size(), lengths[level]);
      for (int attack = 1; attack <= 6; ++attack) {
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), '0' + attack), counts.at(level)[attack - 1])
            << "year " << level << " pattern " << pattern;
      }
      // The start counts from 1, so the full length is a valid position and 0 is not.
      EXPECT_GE(game.Patterns().Position[level], 1);
      EXPECT_LE(game.Patterns().Position[level], static_cast<int>(lengths[level]));
    }
    patternsOfYearFive.insert(game.Patterns().Pattern[5]);
  }
  // Two seeds may give the same order, so the check asks for more than 10 different patterns out
  // of 40, not 40.
  EXPECT_GT(patternsOfYearFive.size(), 10u) << "the order is random";
}

// A draw picks one of n equal slots: with four fragments, 0.5 gives position 3 and 0.75 gives 4. A
// repeated position costs one more draw, which shifts the draws of the later years.
TEST(AttackPatterns, DrawFragmentPositionsInOrderAndDrawAgainOnAUsedOne) {
  EngineHarness h;
  // Year 1: positions 1, 1 (used: drawn again), 3, 2, 4, then the start 12.
  h.random.Queue({0.0f, 0.1f, 0.5f, 0.25f, 0.75f, Top});
  // Years 2 to 5 take their fragments in list order and start at 1.
  for (int level = 2; level <= 5; ++level) {
    const int fragments = level <= 3 ? 4 : 5;
    // Each value is the lower edge of its slot, so with five fragments 0, 0.2, 0.4, 0.6 and 0.8
    // give positions 1 to 5 without a repeat.
    for (int i = 0; i < fragments; ++i) h.random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    h.random.Queue(0.0f);
  }
  h.game.BuildAttackPatterns();
  // The build must use exactly 28 draws: 6 for year 1, 5 each for years 2 and 3, and 6 each for
  // years 4 and 5.
  EXPECT_EQ(h.random.Pending(), 0u);
  EXPECT_EQ(h.game.Patterns().Pattern[1], "212221121112");
  EXPECT_EQ(h.game.Patterns().Position[1], 12);
  EXPECT_EQ(h.game.Patterns().Pattern[2], "12323112213232");
  EXPECT_EQ(h.game.Patterns().Pattern[5], "2513426234152653652421463");
  EXPECT_EQ(h.game.Patterns().Position[5], 1);
}

}  // namespace
