#pragma once
// Internal: the device behind the audio system, a fixed set of voices that play clips.
#include <memory>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine::detail {

/// How a voice sounds this frame. Positions are in the game's left-handed world.
struct VoiceParams {
  Vec3 position{0.0f};
  float gain = 1.0f;
  float pitch = 1.0f;  // doppler already applied
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  bool spatial = false;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Voices that can sound at once; 0 on the null device, where nothing sounds.
  virtual int voiceLimit() const = 0;
  /// Starts `clip` on `voice` at `offset` seconds, replacing whatever it played.
  virtual void start(int voice, const ClipPtr& clip, float offset, bool loop, const VoiceParams& params) = 0;
  virtual void update(int voice, const VoiceParams& params) = 0;
  virtual void seek(int voice, float offset) = 0;
  virtual void stop(int voice) = 0;
  virtual void pause(int voice, bool paused) = 0;
  /// False once a clip that does not loop has played to its end.
  virtual bool sounding(int voice) const = 0;
  /// Seconds into the clip.
  virtual float offset(int voice) const = 0;
  /// The listener's placement (world), and the global volume.
  virtual void setListener(Vec3 position, Quat rotation, float volume) = 0;
  /// True when the device went away (unplugged) and must be reopened.
  virtual bool lost() const = 0;
  /// Mixes the next frames into memory; only the loopback device has anything to give.
  virtual void render(std::span<float> interleavedStereo);
};

enum class DeviceKind { Null, Default, Loopback };

/// Opens a device of this kind; nullptr when it cannot be opened.
std::unique_ptr<AudioDevice> OpenDevice(DeviceKind kind);
std::unique_ptr<AudioDevice> OpenNullDevice();

}  // namespace engine::detail
