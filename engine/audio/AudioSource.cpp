/*
 * Holds a source's settings and playback state and forwards play, stop and seek to the audio
 * system while registered with it. Without a system the state still changes, but one-shots are
 * dropped.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// NaN and both infinities become 0.
float NonNegative(float value) { return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; }
}  // namespace

void AudioSource::setClip(ClipPtr clip) {
  stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = std::min(NonNegative(volume), 1.0f); }
void AudioSource::setPitch(float pitch) { pitch_ = NonNegative(pitch); }
// The floor keeps the inverse-distance fade away from zero.
void AudioSource::setMinDistance(float distance) { minDistance_ = std::max(NonNegative(distance), 0.01f); }
void AudioSource::setMaxDistance(float distance) { maxDistance_ = std::max(NonNegative(distance), 0.01f); }
void AudioSource::setDopplerLevel(float level) { dopplerLevel_ = NonNegative(level); }

void AudioSource::setTime(float seconds) {
  // The last sample is the latest position a clip can start from.
  float last = clip_ ? std::max(clip_->length() - 1.0f / static_cast<float>(clip_->sampleRate()), 0.0f) : 0.0f;
  // For 100 samples at 100 per second the limit is 0.99; without a clip it is 0.
  time_ = std::min(NonNegative(seconds), last);
  if (system_) system_->seek(*this);
}

void AudioSource::play() {
  if (!clip_) return;
  // Rewinds only when already playing, so a position set while stopped survives.
  if (playing_) time_ = 0.0f;
  playing_ = true;
  if (system_) system_->play(*this);
}

void AudioSource::stop() {
  playing_ = false;
  time_ = 0.0f;
  if (system_) system_->stop(*this);
}

void AudioSource::playOneShot(ClipPtr clip, float volumeScale) {
  if (clip && system_) system_->playOneShot(*this, std::move(clip), NonNegative(volumeScale));
}

void AudioSource::OnEnable() {
  if (auto* audio = Engine::current().system<AudioSystem>()) audio->add(*this);
}

void AudioSource::OnDisable() {
  // Must precede remove, as stop() reaches the system through system_.
  stop();
  if (system_) system_->remove(*this);
}

}  // namespace engine
