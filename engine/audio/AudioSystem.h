#pragma once
// The audio layer: mixes the enabled sources for the listener on a sound device or a null one.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class AudioListener;
class AudioSource;
class AudioClip;
namespace detail {
class AudioDevice;
enum class DeviceKind;
}  // namespace detail

class AudioSystem : public System {
 public:
  /// Voices that can sound at once; a full pool hands the oldest one-shot over.
  static constexpr int kVoiceLimit = 32;
  /// Mixing rate of the loopback device used for offline rendering.
  static constexpr int kLoopbackRate = 48000;

  /// The default sound device; without one, a null device and one warning on stderr.
  static std::unique_ptr<AudioSystem> Device();
  /// No sound at all (--headless): sources keep their state and advance with game time.
  static std::unique_ptr<AudioSystem> Null();
  /// Mixes into memory through render() instead of a sound card (tests, offline rendering).
  static std::unique_ptr<AudioSystem> Loopback();

  AudioSystem(detail::DeviceKind kind, std::unique_ptr<detail::AudioDevice> device);
  ~AudioSystem() override;

  /// Renders the next `frames` stereo frames (left, right interleaved) of a loopback device; other
  /// devices write silence.
  void render(std::span<float> interleavedStereo);
  /// Closes and reopens the device, keeping every source's state; runs by itself when the device
  /// goes away (headphones unplugged).
  void reopenDevice();
  /// False on the null device.
  bool hasSound() const;
  /// Voices sounding now, at most kVoiceLimit.
  int voicesInUse() const;

  void lateFrame(float dt, float alpha) override;
  int order() const override { return 50; }

  // Called by the components.
  void add(AudioSource& source);
  void remove(AudioSource& source);
  void add(AudioListener& listener);
  void remove(AudioListener& listener);
  void play(AudioSource& source);
  void stop(AudioSource& source);
  void seek(AudioSource& source);
  void playOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
