// The life bars' movement toward the lives they show.
#include "engine/life_bars.h"

#include <algorithm>

namespace engine {
namespace {

bool StepBar(LifeBar& bar, int speed) {
  const int target = bar.life;
  int next = bar.width;
  if (target > next) next = std::min(next + speed, target);
  if (next > target) next = std::max(next - speed, target);
  if (next == bar.width) return false;
  bar.width = std::max(next, 0);
  return true;
}

}  // namespace

bool LifeBars::Step(int speed) {
  const bool playerMoved = StepBar(player, speed);
  const bool morvaneMoved = StepBar(morvane, speed);
  return playerMoved || morvaneMoved;
}

}  // namespace engine
