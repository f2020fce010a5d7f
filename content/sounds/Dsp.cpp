/*
 * Generates and shapes audio samples. The generators and filters carry state from one call to the
 * next, so a signal must pass through one object in order, and each independent signal needs its
 * own. The free functions keep no state: Envelope() and SoftClip() work on single values, the rest
 * on a whole buffer.
 */
#include "content/sounds/Dsp.h"

#include <algorithm>
#include <cmath>

namespace content::sounds {

// Xorshift never turns a non-zero state into zero, which is why the constructor replaces a zero
// seed.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

void LowPass::setCutoff(float cutoffHz, int sampleRate) {
  a_ = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(sampleRate));
}

// Dividing by a0 here spares process() the division. The sample history is left alone, so the
// centre can sweep mid-signal.
void BandPass::set(float centreHz, float q, int sampleRate) {
  float w = kTwoPi * centreHz / static_cast<float>(sampleRate);
  float alpha = std::sin(w) / (2.0f * q);
  float a0 = 1.0f + alpha;
  b0_ = alpha / a0;
  b2_ = -alpha / a0;
  a1_ = -2.0f * std::cos(w) / a0;
  a2_ = (1.0f - alpha) / a0;
}

float BandPass::process(float x) {
  float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float Oscillator::next(float hz, int harmonics, float rolloff) {
  if (harmonics != static_cast<int>(weights_.size()) || rolloff != rolloff_) {
    weights_.resize(static_cast<size_t>(std::max(harmonics, 0)));
    for (size_t k = 0; k < weights_.size(); ++k) weights_[k] = 1.0f / std::pow(static_cast<float>(k + 1), rolloff);
    rolloff_ = rolloff;
  }
  // sin((k + 1) x) = 2 cos(x) sin(k x) - sin((k - 1) x): one sine and one cosine per sample.
  const float x = kTwoPi * phase_;
  const float twoCos = 2.0f * std::cos(x);
  // Starts from sin(0) and sin(x): at a quarter cycle twoCos is about 0 and the harmonics run 1,
  // 0, -1.
  float below = 0.0f;
  float harmonic = std::sin(x);
  float sum = 0.0f;
  for (float weight : weights_) {
    sum += weight * harmonic;
    const float above = twoCos * harmonic - below;
    below = harmonic;
    harmonic = above;
  }
  phase_ += hz / rate_;
  phase_ -= std::floor(phase_);
  return sum;
}

float Envelope(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  // With a zero attack this is skipped at t = 0, so nothing divides by zero and the result is 1.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  // Silence stays as it is; scaling it would divide by zero.
  if (loudest <= 0.0f) return;
  for (float& s : samples) s *= peak / loudest;
}

void FadeEdges(std::vector<float>& samples, int sampleRate, float fadeIn, float fadeOut) {
  size_t in = std::min(samples.size(), static_cast<size_t>(fadeIn * static_cast<float>(sampleRate)));
  size_t out = std::min(samples.size(), static_cast<size_t>(fadeOut * static_cast<float>(sampleRate)));
  for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

std::vector<float> FoldLoop(const std::vector<float>& samples, size_t length) {
  std::vector<float> loop(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(length));
  size_t fade = std::min(samples.size() - length, length);
  for (size_t i = 0; i < fade; ++i) {
    // At i = 0 the loop starts with the sample that follows its own end.
    float w = static_cast<float>(i) / static_cast<float>(fade);
    // The squared weights add up to 1, which keeps the level of noise steady: halfway both are
    // about 0.71.
    loop[i] = samples[i] * std::sqrt(w) + samples[length + i] * std::sqrt(1.0f - w);
  }
  return loop;
}

float SoftClip(float x) { return std::tanh(x); }

}  // namespace content::sounds
