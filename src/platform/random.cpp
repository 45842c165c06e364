// The game's random generators.
#include "platform/random.h"

#include <cstring>

namespace platform {

void MersenneRandom::Seed(float seed) {
  // The seed's bits as they lie in memory (what std::bit_cast gives, which not every library offers).
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  engine_.seed(bits);
}

float MersenneRandom::Next() {
  // 24 random bits fill a float's mantissa exactly, so the result is never 1.
  return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace platform
