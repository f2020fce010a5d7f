#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// One value for the whole run: the menu's sound switch must hold in the play scenes too.
float gVolume = 1.0f;
}  // namespace

void AudioListener::setVolume(float volume) { gVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

float AudioListener::volume() { return gVolume; }

void AudioListener::OnEnable() {
  if (auto* audio = Engine::current().system<AudioSystem>()) audio->add(*this);
}

void AudioListener::OnDisable() {
  if (auto* audio = Engine::current().system<AudioSystem>()) audio->remove(*this);
}

}  // namespace engine
