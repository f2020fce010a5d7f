/*
 * Forwards two lifecycle hooks to the particle systems and the sound source, skipping references
 * that are not set.
 */
#include "content/templates/EffectStart.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

namespace content {

void EffectStart::OnCreate() {
  for (Burst& burst : bursts) {
    if (burst.particles) burst.particles->emit(burst.count);
  }
}

void EffectStart::OnEnable() {
  if (sound) sound->play();
}

}  // namespace content
