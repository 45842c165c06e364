// Uniform random numbers in [0, 1), the only randomness the game uses.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  virtual ~Random() = default;
  // Starts a new sequence from a seed; the game seeds with the negated time of day.
  virtual void Seed(float seed) = 0;
  // The next number r, with 0 <= r < 1.
  virtual float Next() = 0;
};

// A Mersenne Twister seeded from the bits of the seed.
class MersenneRandom : public Random {
 public:
  void Seed(float seed) override;
  float Next() override;

 private:
  std::mt19937 engine_;
};

}  // namespace platform
