#pragma once
// A sound source on an object: its own clip with play/stop, and one-shots on the side.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  const ClipPtr& clip() const { return clip_; }
  /// Changing the clip stops the source.
  void setClip(ClipPtr clip);
  /// 0 to 1.
  float volume() const { return volume_; }
  void setVolume(float volume);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  /// Playback speed factor; 1 is the recorded pitch. Negative values read as 0.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  /// Distances between which a positional source fades (inverse distance, clamped).
  float minDistance() const { return minDistance_; }
  void setMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void setMaxDistance(float distance);
  /// How strongly motion shifts the pitch; 0 switches doppler off.
  float dopplerLevel() const { return dopplerLevel_; }
  void setDopplerLevel(float level);
  /// Positional (fades with distance, doppler) or flat (same volume wherever the listener is).
  /// A source added at run time starts flat.
  bool spatial() const { return spatial_; }
  void setSpatial(bool spatial) { spatial_ = spatial; }
  /// Interface sounds keep playing while the time scale is 0.
  bool ignoresTimeScale() const { return ignoresTimeScale_; }
  void setIgnoresTimeScale(bool ignores) { ignoresTimeScale_ = ignores; }

  /// Playback position in seconds within the clip.
  float time() const { return time_; }
  /// Seeks while playing; while stopped, sets where the next play() starts.
  void setTime(float seconds);

  /// Plays the clip from time() (the start unless set since it stopped); restarts it if playing.
  void play();
  /// Stops the clip and rewinds to the start; one-shots already started play on.
  void stop();
  bool isPlaying() const { return playing_; }
  /// Plays `clip` once at volume() x `volumeScale`, leaving the source's own clip and state alone.
  void playOneShot(ClipPtr clip, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  ClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  float dopplerLevel_ = 1.0f;
  float time_ = 0.0f;
  bool loop_ = false;
  bool spatial_ = false;
  bool ignoresTimeScale_ = false;
  bool playing_ = false;
  AudioSystem* system_ = nullptr;  // set while registered
  int voice_ = -1;                 // the voice of its own clip, -1 while it has none
  bool dirtyStart_ = false;        // (re)start the voice at time_ in the next update
  bool hasLastPosition_ = false;
  Vec3 lastPosition_{0.0f};
  Vec3 velocity_{0.0f};
};

}  // namespace engine
