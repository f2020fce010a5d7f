#pragma once
// A mono sound clip held in memory: float samples at a sample rate.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// A clip from float samples; values outside [-1, 1] are clipped.
  static std::shared_ptr<const AudioClip> fromFloat(std::string name, std::vector<float> samples, int sampleRate);
  /// A clip from 16-bit samples.
  static std::shared_ptr<const AudioClip> fromInt16(std::string name, std::span<const int16_t> samples, int sampleRate);

  /// The name it was made with (the WAV file name of the synthesised clips).
  const std::string& name() const { return name_; }
  /// Samples per second, at least 1.
  int sampleRate() const { return sampleRate_; }
  /// The samples, each in [-1, 1].
  std::span<const float> samples() const { return samples_; }
  /// Length in seconds.
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
