// The game's random generators.
#include "platform/random.h"

#include <bit>

namespace platform {

void MersenneRandom::Seed(float seed) { engine_.seed(std::bit_cast<std::uint32_t>(seed)); }

float MersenneRandom::Next() {
  // 24 random bits fill a float's mantissa exactly, so the result is never 1.
  return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace platform
