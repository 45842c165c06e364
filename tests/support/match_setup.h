// Writes a match's state directly, for a test that needs a position the rules take many turns to reach
// (a life of 5, a pattern of the test's own, a turn cut short). The game itself changes the state only
// through the match's operations.
#pragma once

#include <cstdint>

#include "engine/match.h"

namespace testing_support {

class MatchSetup {
 public:
  explicit MatchSetup(engine::Match& match) : match_(match) {}

  engine::LifeBars& Bars() { return match_.bars_; }
  engine::TurnState& Turn() { return match_.turn_; }
  std::int16_t& Level() { return match_.level_; }
  std::int16_t& LevelStartScore() { return match_.levelStartScore_; }
  engine::Move& LastPlayerMove() { return match_.lastPlayerMove_; }
  std::int16_t& LastMorvaneDamage() { return match_.lastMorvaneDamage_; }
  engine::AttackPatterns& Patterns() { return match_.patterns_; }

 private:
  engine::Match& match_;
};

}  // namespace testing_support
