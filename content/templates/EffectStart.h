#pragma once
// Starts an effect when its object comes to life: bursts of particles once, at creation, and its
// sound each time the object is switched on (a source stops when its object is switched off, so the
// helicopter's rotor starts again when the spawner switches it on). Add it after the sound source,
// so that the source is registered by the time it is played.
#include "engine/core/Behaviour.h"
#include "engine/core/Recycler.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace content {

class EffectStart : public engine::Behaviour {
 public:
  struct Burst {
    engine::Ref<engine::ParticleSystem> particles;
    int count = 0;
  };
  engine::RecycledVector<Burst> bursts;  // made with every effect, so from recycled memory
  engine::Ref<engine::AudioSource> sound;

  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace content
