/*
 * Draws integers and floats from a 64-bit Mersenne Twister, saves and restores its position as
 * text, and forwards the static calls to the current engine's generator.
 */
#include "engine/core/Random.h"

#include <sstream>

#include "engine/core/Engine.h"

namespace engine {

int RandomGenerator::range(int min, int maxExclusive) {
  // Returns without drawing, so an empty range does not advance the sequence.
  if (maxExclusive <= min) return min;
  // Rejection sampling keeps every value equally likely, independent of the library's distributions.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Largest multiple of span up to UINT64_MAX; with span 10, the top six draws are rejected.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float RandomGenerator::range(float min, float max) {
  // The shift leaves 53 bits, which a double holds exactly; dividing by 2^53 - 1 lets unit reach
  // 1.0.
  double unit = static_cast<double>(engine_() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

std::string RandomGenerator::state() const {
  std::ostringstream out;
  out << engine_;
  return out.str();
}

bool RandomGenerator::setState(std::string_view state) {
  std::istringstream in{std::string(state)};
  // Parsed apart from engine_, so a failed read leaves the sequence untouched.
  std::mt19937_64 taken;
  in >> taken;
  // The whole text must be the state: nothing missing and nothing after it.
  if (in.fail() || !(in >> std::ws).eof()) return false;
  engine_ = taken;
  return true;
}

int Random::Range(int min, int maxExclusive) { return Engine::current().random().range(min, maxExclusive); }
float Random::Range(float min, float max) { return Engine::current().random().range(min, max); }
void Random::Seed(uint64_t seed) { Engine::current().random().reseed(seed); }

}  // namespace engine
