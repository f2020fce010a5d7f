#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// One value for the engine's whole life, kept outside any scene: the menu's sound switch must hold
// in the play scenes too. Another engine (a game re-run from a tape) has its own.
struct Volume {
  float value = 1.0f;
};
float& StoredVolume() { return Engine::current().state<Volume>().value; }
}  // namespace

void AudioListener::setVolume(float volume) {
  StoredVolume() = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioListener::volume() { return StoredVolume(); }

void AudioListener::OnEnable() {
  if (auto* audio = Engine::current().system<AudioSystem>()) audio->add(*this);
}

void AudioListener::OnDisable() {
  if (auto* audio = Engine::current().system<AudioSystem>()) audio->remove(*this);
}

}  // namespace engine
