// Uniform random numbers in [0, 1), the only randomness the game uses.
#pragma once

#include <cstdint>
#include <deque>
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

// Hands out the numbers a test chose, in order; once they run out it hands out the fallback value.
class ScriptedRandom : public Random {
 public:
  void Seed(float seed) override { seeds_.push_back(seed); }
  float Next() override;
  void Queue(std::initializer_list<float> values) { values_.insert(values_.end(), values); }
  void Queue(float value) { values_.push_back(value); }
  void SetFallback(float value) { fallback_ = value; }
  std::size_t Pending() const { return values_.size(); }
  std::size_t Draws() const { return draws_; }
  const std::deque<float>& Seeds() const { return seeds_; }

 private:
  std::deque<float> values_;
  std::deque<float> seeds_;
  float fallback_ = 0.0f;
  std::size_t draws_ = 0;
};

}  // namespace platform
