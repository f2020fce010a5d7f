#pragma once
// One seeded generator for the whole game, so a run with the same seed and input repeats exactly.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) { engine_.seed(seed); }
  /// Where the generator is in its sequence, as text: a generator given it draws what this one
  /// draws next.
  std::string state() const;
  /// Takes a state() of another generator; false (and unchanged) when the text is not one.
  bool setState(std::string_view state);
  /// Uniform integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  /// Uniform float in [min, max].
  float range(float min, float max);

 private:
  std::mt19937_64 engine_;
};

/// The running engine's generator.
class Random {
 public:
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static void Seed(uint64_t seed);
};

}  // namespace engine
