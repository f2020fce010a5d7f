#pragma once
// Small building blocks for synthesising the game's sounds.
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace content::sounds {

inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

/// White noise in [-1, 1] from a fixed seed, so every run makes the same clips.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float next();

 private:
  uint32_t state_;
};

/// One-pole low-pass filter.
class LowPass {
 public:
  LowPass(float cutoffHz, int sampleRate) { setCutoff(cutoffHz, sampleRate); }
  void setCutoff(float cutoffHz, int sampleRate);
  float process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

/// Two-pole band-pass filter (constant peak gain).
class BandPass {
 public:
  BandPass(float centreHz, float q, int sampleRate) { set(centreHz, q, sampleRate); }
  void set(float centreHz, float q, int sampleRate);
  float process(float x);

 private:
  float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Sine oscillator whose frequency may change every sample without a jump in phase.
class Oscillator {
 public:
  explicit Oscillator(int sampleRate, float phase = 0.0f) : rate_(static_cast<float>(sampleRate)), phase_(phase) {}
  /// The next sample of sin at this frequency, and the summed harmonics 1..`harmonics` with 1/k^`rolloff`.
  float next(float hz, int harmonics = 1, float rolloff = 1.0f);
  /// Phase in cycles, in [0, 1).
  float phase() const { return phase_; }

 private:
  float rate_;
  float phase_;
  std::vector<float> weights_;  // 1/k^rolloff of each harmonic, worked out when they change
  float rolloff_ = 0.0f;
};

/// exp(-t / tau) after a linear attack of `attack` seconds.
float Envelope(float t, float attack, float tau);

/// Scales so that the loudest sample has magnitude `peak`.
void Normalise(std::vector<float>& samples, float peak);
/// Linear fades at both ends, so a one-shot starts and ends at rest.
void FadeEdges(std::vector<float>& samples, int sampleRate, float fadeIn, float fadeOut);
/// Folds the samples past `length` back over the start with an equal-power cross-fade, so the result
/// (of `length` samples) loops without a seam. Needs samples.size() > length.
std::vector<float> FoldLoop(const std::vector<float>& samples, size_t length);
/// Gentle saturation that keeps loud peaks round.
float SoftClip(float x);

}  // namespace content::sounds
