#pragma once
// Billboard particles: smoke, sparks, explosions, coins. Simulated in game time, drawn in one batch
// per texture.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Recycler.h"
#include "engine/render/Texture.h"

namespace engine {

enum class EmitterShape { Cone, Sphere };

struct ParticleSettings {
  float lifetime = 1.0f;
  float speed = 5.0f;
  float startSize = 0.5f;
  float endSize = 0.5f;
  Vec4 startColor{1.0f};
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  /// Acceleration in world units per second squared (e.g. {0, -9.81, 0}).
  Vec3 gravity{0.0f};
  /// Particles per second while playing.
  float emissionRate = 10.0f;
  EmitterShape shape = EmitterShape::Cone;
  /// Half-angle of the cone around the object's up direction, in degrees.
  float coneAngle = 25.0f;
  /// Radius of the area the particles start from.
  float radius = 0.0f;
  /// Live particles beyond this are not emitted.
  int maxParticles = 500;
  TexturePtr texture;
};

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };

  ParticleSettings settings;

  /// Emits `count` particles at once, playing or not.
  void emit(int count);
  /// Starts emitting at the emission rate.
  void play() { playing_ = true; }
  /// Stops emitting; live particles finish their lives.
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const RecycledVector<Particle>& particles() const { return particles_; }
  /// Colour and size of a particle at its age.
  Vec4 colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  /// Ages, moves and retires particles and emits while playing (the render system calls it).
  void simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float random01();
  Vec3 randomDirection();
  RecycledVector<Particle> particles_;  // recycled: an effect takes its whole budget at once
  float emitDebt_ = 0.0f;
  bool playing_ = true;
  uint32_t randomState_ = 0x9E3779B9u;
};

}  // namespace engine
