#include "content/sounds/Synth.h"

#include <cmath>

#include "content/sounds/Dsp.h"

namespace content::sounds {

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);

size_t SamplesFor(float seconds) { return static_cast<size_t>(seconds * kRate); }
float TimeOf(size_t i) { return static_cast<float>(i) / kRate; }

engine::ClipPtr Finish(const char* name, std::vector<float> samples, float peak) {
  Normalise(samples, peak);
  return engine::AudioClip::fromFloat(name, std::move(samples), kSampleRate);
}

engine::ClipPtr FinishOneShot(const char* name, std::vector<float> samples, float peak, float fadeOut) {
  FadeEdges(samples, kSampleRate, 0.002f, fadeOut);
  return Finish(name, std::move(samples), peak);
}

// A pitched note with a few harmonics and a plucked envelope, added into `out` at `start` seconds.
void AddNote(std::vector<float>& out, float start, float hz, float duration, float tau, float level) {
  Oscillator osc(kSampleRate);
  size_t first = SamplesFor(start);
  size_t count = std::min(SamplesFor(duration), out.size() - std::min(first, out.size()));
  for (size_t i = 0; i < count; ++i) {
    float t = TimeOf(i);
    float release = std::min(1.0f, (duration - t) / 0.01f);  // ends at rest, not with a click
    out[first + i] += level * Envelope(t, 0.004f, tau) * release * osc.next(hz, 4, 1.6f);
  }
}

}  // namespace

engine::ClipPtr EngineLoop() {
  // A four-stroke drone: the firing frequency repeats every 160 samples, each cylinder of four
  // a little different (the lope), so the periodic part repeats every 640 samples and the loop
  // holds a whole number of those; only the combustion noise needs folding over the seam.
  constexpr size_t kPeriod = 160;
  constexpr size_t kCycle = 4 * kPeriod;
  constexpr size_t kLength = 35 * kCycle;
  constexpr float kFiring = kRate / kPeriod;
  constexpr float kCylinderLevel[4] = {1.0f, 0.82f, 0.93f, 0.74f};
  Noise noise(17);
  LowPass rasp(1400.0f, kSampleRate);
  std::vector<float> hiss(kLength + kCycle);
  for (float& s : hiss) s = rasp.process(noise.next());
  hiss = FoldLoop(hiss, kLength);

  float harmonicLevel[11] = {};
  for (int k = 1; k <= 10; ++k) harmonicLevel[k] = 1.0f / std::pow(static_cast<float>(k), 1.1f);
  std::vector<float> raw(kLength);
  for (size_t i = 0; i < kLength; ++i) {
    float t = TimeOf(i % kCycle);  // every part repeats over one cycle of the four cylinders
    float inPeriod = static_cast<float>(i % kPeriod) / kPeriod;
    float cylinder = kCylinderLevel[(i / kPeriod) % 4];
    float tone = 0.0f;
    for (int k = 1; k <= 10; ++k) {
      tone +=
          harmonicLevel[k] * std::sin(kTwoPi * kFiring * static_cast<float>(k) * t + 0.7f * static_cast<float>(k * k));
    }
    float lope = 0.45f * std::sin(kTwoPi * kFiring * 0.5f * t) + 0.25f * std::sin(kTwoPi * kFiring * 0.25f * t);
    float pulse = std::exp(-5.0f * inPeriod);
    raw[i] = SoftClip(0.6f * (cylinder * (tone * (0.55f + 0.45f * pulse) + lope) + 0.9f * pulse * cylinder * hiss[i]));
  }
  // Filtered twice round, so the filter enters the loop in the state it leaves it.
  std::vector<float> out(kLength);
  LowPass body(2200.0f, kSampleRate);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < kLength; ++i) out[i] = body.process(raw[i]);
  }
  return Finish("engine_loop", std::move(out), 0.8f);
}

engine::ClipPtr TyreSlipLoop() {
  // Over exactly one second every wobble makes whole turns and the squeal whole cycles.
  constexpr size_t kLength = kSampleRate;
  constexpr size_t kFold = kSampleRate / 10;
  Noise noise(23);
  BandPass screech(2600.0f, 6.0f, kSampleRate);
  BandPass rubber(900.0f, 1.5f, kSampleRate);
  Oscillator squeal(kSampleRate);
  std::vector<float> noisy(kLength + kFold);
  for (size_t i = 0; i < noisy.size(); ++i) {
    float t = TimeOf(i);
    screech.set(2600.0f + 350.0f * std::sin(kTwoPi * 3.0f * t), 6.0f, kSampleRate);
    float n = noise.next();
    noisy[i] = 1.6f * screech.process(n) + 0.35f * rubber.process(n);
  }
  std::vector<float> out = FoldLoop(noisy, kLength);
  for (size_t i = 0; i < kLength; ++i) {
    float t = TimeOf(i);
    float flutter = 0.8f + 0.2f * std::sin(kTwoPi * 11.0f * t);
    out[i] = flutter * (out[i] + 0.35f * squeal.next(1900.0f + 70.0f * std::sin(kTwoPi * 6.0f * t), 2, 2.0f));
  }
  return Finish("tyre_slip_loop", std::move(out), 0.7f);
}

engine::ClipPtr Shot() {
  std::vector<float> out(SamplesFor(0.28f));
  Noise noise(31);
  LowPass crack(5000.0f, kSampleRate);
  Oscillator thump(kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float bang = crack.process(noise.next()) * Envelope(t, 0.001f, 0.035f);
    float body = thump.next(180.0f * std::exp(-t * 18.0f) + 55.0f, 2, 1.0f) * Envelope(t, 0.002f, 0.06f);
    out[i] = SoftClip(1.4f * bang + 1.1f * body);
  }
  return FinishOneShot("shot", std::move(out), 0.9f, 0.03f);
}

engine::ClipPtr BulletImpact() {
  // A click of noise and a few inharmonic partials: a small hard thing hitting sheet metal.
  constexpr float kPartials[] = {1870.0f, 3110.0f, 4630.0f, 6020.0f};
  std::vector<float> out(SamplesFor(0.22f));
  Noise noise(41);
  BandPass knock(2500.0f, 1.2f, kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float ring = 0.0f;
    for (size_t k = 0; k < std::size(kPartials); ++k) {
      ring += std::sin(kTwoPi * kPartials[k] * t) * std::exp(-t * (22.0f + 12.0f * static_cast<float>(k)));
    }
    out[i] = 1.5f * knock.process(noise.next()) * Envelope(t, 0.0005f, 0.012f) + 0.35f * ring;
  }
  return FinishOneShot("bullet_impact", std::move(out), 0.8f, 0.02f);
}

engine::ClipPtr Explosion() {
  std::vector<float> out(SamplesFor(1.9f));
  Noise noise(53);
  Noise sparks(59);
  LowPass roar(3000.0f, kSampleRate);
  LowPass rumble(180.0f, kSampleRate);
  Oscillator boom(kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    roar.setCutoff(200.0f + 2800.0f * std::exp(-t * 3.0f), kSampleRate);
    float n = noise.next();
    float blast = roar.process(n) * Envelope(t, 0.004f, 0.35f);
    float low = rumble.process(n) * 3.0f * Envelope(t, 0.01f, 0.6f);
    float drop = boom.next(70.0f * std::exp(-t * 1.2f) + 28.0f) * Envelope(t, 0.003f, 0.4f);
    float crackle = sparks.next() > 0.9985f - 0.002f * std::exp(-t * 2.0f) ? Envelope(t, 0.0f, 0.5f) : 0.0f;
    out[i] = SoftClip(1.3f * blast + low + 1.4f * drop + 0.6f * crackle);
  }
  return FinishOneShot("explosion", std::move(out), 0.95f, 0.25f);
}

engine::ClipPtr Coin() {
  std::vector<float> out(SamplesFor(0.34f));
  AddNote(out, 0.0f, 987.8f, 0.075f, 0.2f, 1.0f);    // B5
  AddNote(out, 0.07f, 1318.5f, 0.27f, 0.09f, 1.0f);  // E6
  return FinishOneShot("coin", std::move(out), 0.7f, 0.02f);
}

engine::ClipPtr LevelUp() {
  // C5 E5 G5 C6, the last one held: a bright rising major arpeggio.
  constexpr float kNotes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
  std::vector<float> out(SamplesFor(0.75f));
  for (size_t k = 0; k < std::size(kNotes); ++k) {
    bool last = k + 1 == std::size(kNotes);
    float start = 0.085f * static_cast<float>(k);
    AddNote(out, start, kNotes[k], last ? 0.75f - start : 0.12f, last ? 0.22f : 0.08f, 0.8f);
    AddNote(out, start, kNotes[k] * 2.0f, last ? 0.75f - start : 0.12f, 0.06f, 0.2f);
  }
  return FinishOneShot("level_up", std::move(out), 0.75f, 0.05f);
}

engine::ClipPtr GameOver() {
  // A falling phrase of four notes, the last one long and wavering.
  constexpr float kNotes[] = {392.0f, 370.0f, 349.2f, 329.6f};  // G4 F#4 F4 E4
  std::vector<float> out(SamplesFor(1.9f));
  Oscillator voice(kSampleRate);
  LowPass mellow(1800.0f, kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    size_t note = std::min<size_t>(static_cast<size_t>(t / 0.36f), 3);
    float inNote = t - 0.36f * static_cast<float>(note);
    bool last = note == 3;
    float hz = kNotes[note] * (last ? 1.0f + 0.012f * std::sin(kTwoPi * 5.5f * inNote) : 1.0f);
    float level =
        last ? Envelope(inNote, 0.02f, 0.5f) : Envelope(inNote, 0.02f, 0.5f) * std::min(1.0f, (0.36f - inNote) / 0.03f);
    out[i] = mellow.process(level * voice.next(hz, 7, 1.0f));
  }
  return FinishOneShot("game_over", std::move(out), 0.75f, 0.2f);
}

engine::ClipPtr SirenLoop() {
  // A wail that sweeps up and down once every two seconds; over one sweep the phase makes whole
  // cycles, so the loop closes without a seam.
  constexpr float kSweep = 2.0f;
  std::vector<float> out(SamplesFor(kSweep));
  Oscillator horn(kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float hz = 950.0f - 380.0f * std::cos(kTwoPi * t / kSweep);
    out[i] = horn.next(hz, 5, 1.3f);
  }
  return Finish("siren_loop", std::move(out), 0.7f);
}

engine::ClipPtr RotorLoop() {
  // Fifteen blade slaps a second over exactly one second, with a turbine whine underneath.
  constexpr size_t kLength = kSampleRate;
  constexpr size_t kSlap = kLength / 15;
  constexpr size_t kFold = kSlap;
  Noise noise(67);
  LowPass chop(320.0f, kSampleRate);
  LowPass air(1200.0f, kSampleRate);
  std::vector<float> noisy(kLength + kFold);
  for (size_t i = 0; i < noisy.size(); ++i) {
    float inSlap = TimeOf(i % kSlap);
    float n = noise.next();
    noisy[i] = 2.5f * chop.process(n) * Envelope(inSlap, 0.004f, 0.018f) + 0.12f * air.process(n);
  }
  std::vector<float> out = FoldLoop(noisy, kLength);
  Oscillator whine(kSampleRate);
  for (size_t i = 0; i < kLength; ++i) {
    float inSlap = TimeOf(i % kSlap);
    float thud = std::sin(kTwoPi * 62.0f * inSlap) * Envelope(inSlap, 0.003f, 0.025f);
    out[i] = SoftClip(out[i] + 0.9f * thud + 0.04f * whine.next(1320.0f));
  }
  return Finish("rotor_loop", std::move(out), 0.8f);
}

engine::ClipPtr UiClick() {
  std::vector<float> out(SamplesFor(0.03f));
  Noise noise(71);
  BandPass tick(3500.0f, 2.0f, kSampleRate);
  Oscillator tone(kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    out[i] = (tick.process(noise.next()) + 0.5f * tone.next(1800.0f)) * Envelope(t, 0.0005f, 0.005f);
  }
  return FinishOneShot("ui_click", std::move(out), 0.6f, 0.005f);
}

std::vector<engine::ClipPtr> AllClips() {
  return {EngineLoop(), TyreSlipLoop(), Shot(),      BulletImpact(), Explosion(), Coin(),
          LevelUp(),    GameOver(),     SirenLoop(), RotorLoop(),    UiClick()};
}

}  // namespace content::sounds
