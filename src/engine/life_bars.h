// The two life bars: each side's life, which its bar heads for, and the width the bar has reached.
#pragma once

#include <cstdint>

namespace engine {

struct LifeBar {
  // The side's life; at or below BeatenLife the side is beaten. It may go below 0.
  std::int16_t life = 0;
  // The bar's width in pixels, never below 0.
  int width = 0;

  bool operator==(const LifeBar&) const = default;
};

struct LifeBars {
  LifeBar player;
  LifeBar morvane;

  // Moves each bar up to `speed` pixels toward its side's life; true when either changed. A negative
  // life counts as a move at every tick, so an empty bar for it never stands still.
  bool Step(int speed);

  bool operator==(const LifeBars&) const = default;
};

}  // namespace engine
