/*
 * Shares a device's limited voices among audio sources and keeps each source's play state going
 * whether or not it has one. play() and playOneShot() claim a slot in `voices`, whose indices are
 * the device's voice numbers; a source's voice_ names the slot of its own clip, or is -1.
 * lateFrame() then checks the device, places the listener, updates the sources and last the
 * one-shots, because a voice's doppler is worked out against the listener's state. A playing
 * source without a voice advances its own clock and asks for one again in each unpaused frame.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

using detail::DeviceKind;
using detail::VoiceParams;

namespace {
constexpr float kSpeedOfSound = 343.3f;
constexpr double kReopenInterval = 1.0;  // seconds of wall time between attempts on a lost device

// The pitch factor of the motion of source and listener along the line between them.
float DopplerShift(Vec3 toSource, Vec3 relativeVelocity, float level) {
  float distance = glm::length(toSource);
  // At almost no distance the line between the two has no direction, and dividing by it would give
  // a useless pitch.
  if (level <= 0.0f || distance < 1e-4f) return 1.0f;
  // Positive when the gap grows: `toSource` points from listener to source, and the velocity is
  // the source's minus the listener's.
  float receding = glm::dot(relativeVelocity, toSource / distance) * level;
  // The clamp keeps the factor between 343.3 / 514.95 = 0.67 and 343.3 / 171.65 = 2. At level 1, a
  // source receding at 34.33 gives 343.3 / 377.63, about 0.91.
  receding = std::clamp(receding, -0.5f * kSpeedOfSound, 0.5f * kSpeedOfSound);
  return kSpeedOfSound / (kSpeedOfSound + receding);
}

// Without an earlier position, or with dt 0 as in a redraw, no motion can be measured, so the
// velocity is zero and doppler drops out.
Vec3 VelocityOf(Vec3 position, Vec3 last, bool hasLast, float dt) {
  return hasLast && dt > 0.0f ? (position - last) / dt : Vec3(0.0f);
}
}  // namespace

struct AudioSystem::Impl {
  // A voice plays either its owner's own clip or, when `oneShot` is set, a one-shot of it.
  struct Voice {
    AudioSource* owner = nullptr;
    ClipPtr oneShot;
    float volumeScale = 1.0f;
    // Taken from the counter in Impl at each start, so the smallest value belongs to the voice
    // started longest ago.
    uint64_t serial = 0;
    bool paused = false;
  };

  DeviceKind kind;
  std::unique_ptr<detail::AudioDevice> device;
  std::vector<Voice> voices;
  std::vector<AudioSource*> sources;
  std::vector<AudioListener*> listeners;  // the last enabled one hears
  uint64_t serial = 0;
  Vec3 listenerPosition{0.0f};
  Vec3 listenerVelocity{0.0f};
  Quat listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasListenerPosition = false;
  bool wantsDevice = false;  // a device was lost and could not be reopened yet
  double nextReopen = 0.0;

  static bool worldPaused() { return Engine::exists() && Engine::current().time().scale <= 0.0f; }
  static bool pausedFor(const AudioSource& s) { return !s.ignoresTimeScale() && worldPaused(); }

  VoiceParams paramsOf(const AudioSource& s, float volumeScale) const {
    VoiceParams p;
    p.position = s.transform().position();
    p.gain = s.volume() * volumeScale;
    p.minDistance = s.minDistance();
    // Keeps the range from being inverted: a minimum of 10 with a maximum of 5 becomes 10 and 10.
    p.maxDistance = std::max(s.maxDistance(), s.minDistance());
    p.spatial = s.spatial();
    float doppler = s.spatial()
                        ? DopplerShift(p.position - listenerPosition, s.velocity_ - listenerVelocity, s.dopplerLevel())
                        : 1.0f;
    p.pitch = s.pitch() * doppler;
    return p;
  }

  // A free voice, else the oldest one-shot's; -1 when every voice plays a source's own clip.
  int acquire() {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
      if (!voices[i].owner) return i;
      // Only one-shots are candidates: with one-shots at serials 4 and 9 and an own clip at 2, the
      // one at 4 gives way.
      if (voices[i].oneShot && (oldest < 0 || voices[i].serial < voices[oldest].serial)) oldest = i;
    }
    if (oldest >= 0) release(oldest);
    return oldest;
  }

  void release(int voice) {
    device->stop(voice);
    voices[voice] = Voice{};
  }

  void setPaused(int voice, bool paused) {
    if (voices[voice].paused == paused) return;
    voices[voice].paused = paused;
    device->pause(voice, paused);
  }

  void startOwn(AudioSource& s) {
    if (s.voice_ < 0) s.voice_ = acquire();
    if (s.voice_ < 0) return;  // runs on its own clock until a voice frees up
    // The slot is filled before setPaused(), which compares against its `paused` flag; the fresh
    // false matches a voice that start() has just set playing.
    voices[s.voice_] = Voice{&s, nullptr, 1.0f, ++serial, false};
    device->start(s.voice_, s.clip(), s.time(), s.loop(), paramsOf(s, 1.0f));
    setPaused(s.voice_, pausedFor(s));
  }

  // Gives the voice back but leaves playing_ and time_ alone, so the caller decides whether the
  // source has finished or is only without a voice.
  void stopOwn(AudioSource& s) {
    if (s.voice_ >= 0) release(s.voice_);
    s.voice_ = -1;
  }

  // A source without a voice keeps time as the device would have.
  static void advanceClock(AudioSource& s, float seconds) {
    float length = s.clip() ? s.clip()->length() : 0.0f;
    s.time_ += seconds * s.pitch();
    // A source with no clip, or an empty one, stops here too. With a 2 second clip, a clock of 2.2
    // wraps to 0.2 when looping; otherwise the source stops and rewinds to 0.
    if (length <= 0.0f || (!s.loop() && s.time_ >= length)) {
      s.playing_ = false;
      s.time_ = 0.0f;
    } else if (s.time_ >= length) {
      s.time_ = std::fmod(s.time_, length);
    }
  }

  void updateListener(float dt) {
    Vec3 position = listeners.empty() ? Vec3(0.0f) : listeners.back()->transform().position();
    listenerRotation = listeners.empty() ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : listeners.back()->transform().rotation();
    listenerVelocity = VelocityOf(position, listenerPosition, hasListenerPosition, dt);
    listenerPosition = position;
    hasListenerPosition = true;
    device->setListener(listenerPosition, listenerRotation, AudioListener::volume());
  }

  void updateSource(AudioSource& s, float dt, float unscaledDt) {
    Vec3 position = s.transform().position();
    // Tracked for sources that are not playing as well, so one that starts later already has a
    // velocity for its doppler.
    s.velocity_ = VelocityOf(position, s.lastPosition_, s.hasLastPosition_, dt);
    s.lastPosition_ = position;
    s.hasLastPosition_ = true;
    if (!s.playing_) return;
    bool paused = pausedFor(s);
    if (s.voice_ < 0) {
      advanceClock(s, paused ? 0.0f : (s.ignoresTimeScale() ? unscaledDt : dt));
      // advanceClock() may just have ended the clip, so playing_ is checked again before a voice
      // is claimed.
      if (s.playing_ && !paused) startOwn(s);
      return;
    }
    if (!device->sounding(s.voice_)) {
      stopOwn(s);
      s.playing_ = false;
      s.time_ = 0.0f;
      return;
    }
    // Copied back every frame, so a source whose device is replaced carries on from the last known
    // offset.
    s.time_ = device->offset(s.voice_);
    setPaused(s.voice_, paused);
    device->update(s.voice_, paramsOf(s, 1.0f));
  }

  void updateOneShots() {
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
      Voice& v = voices[i];
      if (!v.oneShot) continue;
      if (!device->sounding(i)) {
        release(i);
        continue;
      }
      setPaused(i, pausedFor(*v.owner));
      device->update(i, paramsOf(*v.owner, v.volumeScale));
    }
  }

  void replaceDevice() {
    // Own clips get a voice again through updateSource(); one-shots have no clock of their own and
    // end with the old device.
    for (Voice& v : voices) {
      if (v.owner && !v.oneShot) v.owner->voice_ = -1;  // keeps its time and takes a new voice
    }
    voices.clear();
    device.reset();  // some backends open one device at a time
    device = detail::OpenDevice(kind);
    // Noted before the null device fills the gap, since `device` is not null after that.
    wantsDevice = !device;
    if (!device) device = detail::OpenNullDevice();
    voices.assign(device->voiceLimit(), Voice{});
  }

  void watchDevice(double wallTime) {
    if (!(wantsDevice || device->lost()) || wallTime < nextReopen) return;
    nextReopen = wallTime + kReopenInterval;
    // Only the first failed attempt warns. Later ones find wantsDevice already set, and a
    // successful reopen clears it, so a new loss warns again.
    bool first = !wantsDevice;
    replaceDevice();
    if (first && wantsDevice) LogWarning("the sound device went away; trying to reopen it every second");
  }
};

AudioSystem::AudioSystem(DeviceKind kind, std::unique_ptr<detail::AudioDevice> device)
    : impl_(std::make_unique<Impl>()) {
  impl_->kind = kind;
  impl_->device = std::move(device);
  impl_->voices.assign(impl_->device->voiceLimit(), Impl::Voice{});
}

// Sources still registered lose their link and voice index, so neither refers to a system that is
// gone.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : impl_->sources) {
    s->system_ = nullptr;
    s->voice_ = -1;
  }
}

std::unique_ptr<AudioSystem> AudioSystem::Device() {
  if (auto device = detail::OpenDevice(DeviceKind::Default)) {
    return std::make_unique<AudioSystem>(DeviceKind::Default, std::move(device));
  }
  LogWarning("no sound device could be opened; playing without sound");
  // The fallback has the kind Null, so watchDevice() does not look for a real device later, unlike
  // after a loss in mid-game.
  return Null();
}

std::unique_ptr<AudioSystem> AudioSystem::Null() {
  return std::make_unique<AudioSystem>(DeviceKind::Null, detail::OpenNullDevice());
}

std::unique_ptr<AudioSystem> AudioSystem::Loopback() {
  auto device = detail::OpenDevice(DeviceKind::Loopback);
  if (!device) {
    LogWarning("the loopback sound device is not available; playing without sound");
    return Null();
  }
  return std::make_unique<AudioSystem>(DeviceKind::Loopback, std::move(device));
}

void AudioSystem::render(std::span<float> interleavedStereo) { impl_->device->render(interleavedStereo); }

void AudioSystem::reopenDevice() { impl_->replaceDevice(); }

bool AudioSystem::hasSound() const { return impl_->device->voiceLimit() > 0; }

// Counts claimed slots, so paused voices are included, and so is a finished clip until the next
// lateFrame() releases it.
int AudioSystem::voicesInUse() const {
  return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                        [](const Impl::Voice& v) { return v.owner != nullptr; }));
}

void AudioSystem::lateFrame(float dt, float /*alpha*/) {
  const GameTime& t = Engine::current().time();
  impl_->watchDevice(t.unscaledTime);
  impl_->updateListener(dt);
  for (AudioSource* s : impl_->sources) impl_->updateSource(*s, dt, t.unscaledDelta);
  impl_->updateOneShots();
}

void AudioSystem::add(AudioSource& source) {
  source.system_ = this;
  impl_->sources.push_back(&source);
  if (source.playing_) impl_->startOwn(source);
}

// After stopOwn() the slots still naming this source are its one-shots. They must go too, because
// updateOneShots() follows their owner pointer.
void AudioSystem::remove(AudioSource& source) {
  impl_->stopOwn(source);
  for (int i = 0; i < static_cast<int>(impl_->voices.size()); ++i) {
    if (impl_->voices[i].owner == &source) impl_->release(i);
  }
  std::erase(impl_->sources, &source);
  source.system_ = nullptr;
}

void AudioSystem::add(AudioListener& listener) { impl_->listeners.push_back(&listener); }

void AudioSystem::remove(AudioListener& listener) { std::erase(impl_->listeners, &listener); }

void AudioSystem::play(AudioSource& source) { impl_->startOwn(source); }

void AudioSystem::stop(AudioSource& source) { impl_->stopOwn(source); }

// Without a voice there is nothing to move: startOwn() reads the source's time when it gets one.
void AudioSystem::seek(AudioSource& source) {
  if (source.voice_ >= 0) impl_->device->seek(source.voice_, source.time());
}

void AudioSystem::playOneShot(AudioSource& source, ClipPtr clip, float volumeScale) {
  int voice = impl_->acquire();
  if (voice < 0) return;  // every voice carries a source's own clip: those matter more
  impl_->voices[voice] = Impl::Voice{&source, std::move(clip), volumeScale, ++impl_->serial, false};
  // Passes the slot's pointer because `clip` was moved from on the line before.
  impl_->device->start(voice, impl_->voices[voice].oneShot, 0.0f, false, impl_->paramsOf(source, volumeScale));
  impl_->setPaused(voice, Impl::pausedFor(source));
}

}  // namespace engine
