// The rules of the fight at the edges of every random draw, and Morvane's attack patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "support/engine_harness.h"

namespace {

using testing_support::EngineHarness;

constexpr float Top = 0.99999994f;  // the largest draw below 1

struct MoveCase {
  const char* name;
  std::int16_t lastMove;
  std::int16_t move;
  float draw;
  int damage;
};

class PlayerMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlayerMoves, DealTheirRangeAtBothEndsOfTheDraw) {
  const MoveCase& c = GetParam();
  EngineHarness h;
  h.game.LastPlayerMove = c.lastMove;
  h.random.Queue(c.draw);
  h.game.ResolvePlayerMove(c.move);
  EXPECT_EQ(h.MorvaneLife(), 177 - c.damage);
  EXPECT_EQ(h.Message(), "You hit Morvane for " + std::to_string(c.damage) + " Damage!");
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{1}));
  EXPECT_EQ(h.game.LastPlayerMove, c.move);
}

INSTANTIATE_TEST_SUITE_P(Combat, PlayerMoves,
                         ::testing::Values(MoveCase{"PunchLow", 0, 2, 0.0f, 5}, MoveCase{"PunchHigh", 0, 2, Top, 10},
                                           MoveCase{"KickLow", 2, 5, 0.0f, 5}, MoveCase{"KickHigh", 2, 5, Top, 10},
                                           MoveCase{"PowerLow", 0, 3, 0.0f, 10}, MoveCase{"PowerHigh", 4, 6, Top, 20},
                                           MoveCase{"WeakPowerLow", 3, 6, 0.0f, 5},
                                           MoveCase{"WeakPowerHigh", 6, 3, Top, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AttackCase {
  const char* name;
  std::int16_t lastMove;
  std::int16_t attack;
  std::vector<float> draws;  // the damage, then the dodge's miss draw
  int damage;
};

class MorvaneAttacks : public ::testing::TestWithParam<AttackCase> {};

TEST_P(MorvaneAttacks, DealTheirRangeWithTheModifiersOfThePlayersLastMove) {
  const AttackCase& c = GetParam();
  EngineHarness h;
  h.game.LastPlayerMove = c.lastMove;
  for (float draw : c.draws) h.random.Queue(draw);
  h.game.ResolveMorvaneAttack(c.attack);
  EXPECT_EQ(h.random.Pending(), 0u) << "every draw was taken";
  EXPECT_EQ(h.PlayerLife(), 177 - c.damage);
  EXPECT_EQ(h.game.LastMorvaneDamage, c.damage);
  if (c.damage > 0) {
    EXPECT_EQ(h.Message(), "Morvane hits you for " + std::to_string(c.damage) + " Damage!");
    EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{2}));
  } else {
    EXPECT_EQ(h.Message(), "Morvane Missed You Completely!");
    EXPECT_TRUE(h.host.cues.empty()) << "a complete miss is silent";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Combat, MorvaneAttacks,
    ::testing::Values(
        AttackCase{"LoveArrowLow", 2, 1, {0.0f}, 2}, AttackCase{"LoveArrowHigh", 2, 1, {Top}, 4},
        AttackCase{"SlapLow", 5, 2, {0.0f}, 3}, AttackCase{"SlapHigh", 5, 2, {Top}, 7},
        AttackCase{"SerenadeLow", 0, 3, {0.0f}, 5}, AttackCase{"SerenadeHigh", 0, 3, {Top}, 10},
        AttackCase{"WingBlitzLow", 2, 4, {0.0f}, 6}, AttackCase{"WingBlitzHigh", 2, 4, {Top}, 13},
        AttackCase{"RudeLanguageLow", 2, 5, {0.0f}, 8}, AttackCase{"RudeLanguageHigh", 2, 5, {Top}, 16},
        AttackCase{"IceBlastLow", 2, 6, {0.0f}, 10}, AttackCase{"IceBlastHigh", 2, 6, {Top}, 20},
        AttackCase{"DodgedCompleteMiss", 1, 6, {Top, 0.0f}, 0}, AttackCase{"DodgedThirdOfFour", 1, 1, {Top, 0.5f}, 1},
        AttackCase{"DodgedThirdOfTwoIsAMiss", 1, 1, {0.0f, Top}, 0}, AttackCase{"DodgedIceBlast", 1, 6, {Top, Top}, 6},
        AttackCase{"AfterRecoveryLow", 4, 6, {0.0f}, 15}, AttackCase{"AfterRecoveryHigh", 4, 6, {Top}, 30},
        AttackCase{"SecondAttackAfterPowerMoveHasNoModifier", -6, 6, {Top}, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Combat, RecoveryGivesBackOnlyTheLastAttacksDamageAndNoCue) {
  EngineHarness h;
  h.form.PlayerLife.Tag = "150";
  h.game.LastMorvaneDamage = 7;
  h.game.ResolvePlayerMove(4);
  EXPECT_EQ(h.Message(), "You Recovered 7 Hit Points!");
  EXPECT_EQ(h.PlayerLife(), 157);
  EXPECT_TRUE(h.host.cues.empty());
  EXPECT_EQ(h.random.Draws(), 0u);
}

TEST(Combat, ABlowLargerThanTheLifeLeftMakesTheLifeNegative) {
  EngineHarness h;
  h.form.PlayerLife.Tag = "1";
  h.game.LastPlayerMove = 2;
  h.random.Queue(0.0f);
  h.game.ResolveMorvaneAttack(6);
  EXPECT_EQ(h.form.PlayerLife.Tag, "-9");
}

TEST(Combat, MorvaneReadsItsPatternRoundAndRoundAndEarnsThePlayerPointsUnlessTheyDodged) {
  EngineHarness h;
  h.game.Level = 1;
  h.game.AttackPattern[1] = "212121212136";
  h.game.PatternPos[1] = 11;
  h.game.LastPlayerMove = 2;
  EXPECT_EQ(h.game.MorvanePickAttack(), 3);
  EXPECT_EQ(h.Message(), "-=-=- SERENADE GRENADE -=-=-");
  EXPECT_EQ(h.game.MorvanePickAttack(), 6);
  EXPECT_EQ(h.Message(), "-=-=- ICE BLAST -=-=-");
  EXPECT_EQ(h.game.PatternPos[1], 1);
  EXPECT_EQ(h.game.Score, 10);
  h.game.LastPlayerMove = 1;
  EXPECT_EQ(h.game.MorvanePickAttack(), 2);
  EXPECT_EQ(h.game.Score, 10);
  EXPECT_EQ(h.host.cues, (std::vector<std::int16_t>{4, 4, 4}));
}

TEST(AttackPatterns, HoldEveryFragmentOnceWhateverTheOrder) {
  // Attack counts per year for attacks 1 to 6.
  const std::map<int, std::vector<int>> counts = {{1, {6, 6, 0, 0, 0, 0}},
                                                  {2, {4, 6, 4, 0, 0, 0}},
                                                  {3, {4, 3, 4, 5, 0, 0}},
                                                  {4, {3, 6, 2, 5, 4, 0}},
                                                  {5, {3, 6, 4, 4, 4, 4}}};
  const std::size_t lengths[] = {0, 12, 14, 16, 20, 25};
  std::set<std::string> patternsOfYearFive;
  for (float seed = 1; seed <= 40; ++seed) {
    EngineHarness h;
    platform::MersenneRandom random;
    random.Seed(-seed);
    engine::Match game(h.form, h.loop, random, h.host);
    game.BuildAttackPatterns();
    for (int level = 1; level <= 5; ++level) {
      const std::string& pattern = game.AttackPattern[level];
      ASSERT_EQ(pattern.size(), lengths[level]);
      for (int attack = 1; attack <= 6; ++attack) {
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), '0' + attack), counts.at(level)[attack - 1])
            << "year " << level << " pattern " << pattern;
      }
      EXPECT_GE(game.PatternPos[level], 1);
      EXPECT_LE(game.PatternPos[level], static_cast<int>(lengths[level]));
    }
    patternsOfYearFive.insert(game.AttackPattern[5]);
  }
  EXPECT_GT(patternsOfYearFive.size(), 10u) << "the order is random";
}

TEST(AttackPatterns, DrawFragmentPositionsInOrderAndDrawAgainOnAUsedOne) {
  EngineHarness h;
  // Year 1: positions 1, 1 (used: drawn again), 3, 2, 4, then the start 12.
  h.random.Queue({0.0f, 0.1f, 0.5f, 0.25f, 0.75f, Top});
  // Years 2 to 5 take their fragments in list order and start at 1.
  for (int level = 2; level <= 5; ++level) {
    const int fragments = level <= 3 ? 4 : 5;
    for (int i = 0; i < fragments; ++i) h.random.Queue(static_cast<float>(i) / static_cast<float>(fragments));
    h.random.Queue(0.0f);
  }
  h.game.BuildAttackPatterns();
  EXPECT_EQ(h.random.Pending(), 0u);
  EXPECT_EQ(h.game.AttackPattern[1], "212221121112");
  EXPECT_EQ(h.game.PatternPos[1], 12);
  EXPECT_EQ(h.game.AttackPattern[2], "12323112213232");
  EXPECT_EQ(h.game.AttackPattern[5], "2513426234152653652421463");
  EXPECT_EQ(h.game.PatternPos[5], 1);
}

}  // namespace
