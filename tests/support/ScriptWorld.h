#pragma once
// A headless engine with every layer the game's scripts use: real physics (with the game's layer
// matrix), navigation, the null audio device (or the real mixer writing into memory, for tests that
// listen), the interface and the null renderer.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
class AudioSystem;
}

namespace test {

/// Silent: the null audio device. Mixed: OpenAL Soft's loopback device, heard through listen().
enum class Sound { Silent, Mixed };

class ScriptWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit ScriptWorld(uint64_t seed = 1, Sound sound = Sound::Silent);
  engine::Engine& engine() { return engine_; }
  engine::World& world() { return engine_.world(); }

  /// `count` frames of 1/60 s.
  void run(int count) { engine_.run(count, kFrame); }
  /// Frames until `seconds` of game time have passed.
  void runSeconds(double seconds);
  /// `count` frames, each followed by its share of the mix: the left channel of what the player
  /// would hear. Silence on the null device.
  std::vector<float> listen(int count);
  /// The loopback device opened (Sound::Mixed on a machine that has OpenAL Soft).
  bool hears() const;

  /// A static box (ground, wall) with its top face at `top`.
  engine::GameObject& staticBox(engine::Vec3 center, engine::Vec3 size, int layer = 0);
  /// Bakes the navigation mesh over a flat square of ground of `size`, centred on the origin.
  void flatNavMesh(float size);

 private:
  engine::Engine engine_;
  engine::AudioSystem* audio_ = nullptr;
};

}  // namespace test
