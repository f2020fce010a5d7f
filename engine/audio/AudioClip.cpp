/*
 * Builds clips from float or 16-bit samples, both ending in the constructor, which enforces the
 * valid ranges.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A rate of at least 1 keeps length() from dividing by zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(std::max(sampleRate, 1)) {
  // Finiteness is tested first because clamp would let NaN through.
  for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

std::shared_ptr<const AudioClip> AudioClip::fromFloat(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::fromInt16(std::string name, std::span<const int16_t> samples,
                                                      int sampleRate) {
  std::vector<float> converted(samples.size());
  // Maps -32768 to exactly -1 and 32767 to just under 1.
  std::transform(samples.begin(), samples.end(), converted.begin(),
                 [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
  return fromFloat(std::move(name), std::move(converted), sampleRate);
}

}  // namespace engine
