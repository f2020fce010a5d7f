/*
 * Makes test clips in memory and measures what the mixer gives back, so that suites can judge
 * sound by numbers. Sine and Silence build mono sample lists and wrap them as clips. Left takes
 * one channel out of a rendered buffer, and the measurements then work on that single channel,
 * since interleaved samples would upset both frequency and step size.
 */
#pragma once
// Clips and measurements shared by the audio suites.
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

inline engine::ClipPtr Sine(float hz, size_t samples, int rate, float level = 0.5f) {
  std::vector<float> s(samples);
  for (size_t i = 0; i < samples; ++i) {
    s[i] = level * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / static_cast<float>(rate));
  }
  return engine::AudioClip::fromFloat("sine", std::move(s), rate);
}

inline engine::ClipPtr Silence(size_t samples, int rate) {
  return engine::AudioClip::fromFloat("silence", std::vector<float>(samples, 0.0f), rate);
}

/// The left channel of interleaved stereo.
inline std::vector<float> Left(std::span<const float> stereo) {
  std::vector<float> left(stereo.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
  return left;
}

inline float Rms(std::span<const float> x) {
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

/// Frequency from the rising zero crossings, interpolated between samples.
inline float Frequency(std::span<const float> x, int rate) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      // A straight line between the two samples places the crossing: from -0.1 to 0.3 it lies 0.25
      // of a sample after the first.
      double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0f;
  // Crossings enclose one cycle fewer than their number, so fewer than two give no frequency.
  return static_cast<float>((crossings - 1) * rate / (last - first));
}

/// The largest jump between neighbouring samples.
inline float LargestStep(std::span<const float> x) {
  float largest = 0.0f;
  for (size_t i = 1; i < x.size(); ++i) largest = std::max(largest, std::abs(x[i] - x[i - 1]));
  return largest;
}

}  // namespace audio_test
