#pragma once
// Named states, each a short clip of position, scale and alpha tweens on the element.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
struct Tween {
  T from;
  T to;
};

struct AnimationClip {
  float length = 0.3f;                  // seconds of game time
  std::optional<Tween<Vec2>> position;  // the anchored position
  std::optional<Tween<Vec2>> scale;
  std::optional<Tween<float>> alpha;  // multiplies the alpha of the element and its children
};

class Animator : public Component {
 public:
  /// Adds or replaces the clip played for `state`.
  void addState(std::string state, AnimationClip clip);
  /// Switches to the named state and plays its clip from the start; an unknown name warns once
  /// and changes nothing.
  void play(const std::string& state);
  /// The state last switched to, or empty.
  const std::string& state() const { return state_; }
  /// The alpha the current clip gives the element (1 without an alpha tween).
  float alpha() const { return alpha_; }

  /// Advances the clip by `dt` seconds and applies it (called by the interface system).
  void advance(float dt);

  /// Switching the element back on puts it at rest: no clip playing, full alpha, and the position
  /// and scale it had before its first clip, so a panel that faded out shows again when reopened.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void apply(float t);
  void rest();

  std::map<std::string, AnimationClip, std::less<>> states_;
  const AnimationClip* playing_ = nullptr;
  std::string state_;
  float elapsed_ = 0.0f;
  float alpha_ = 1.0f;
  bool hasRestPose_ = false;
  Vec2 restPosition_{0.0f};
  Vec2 restScale_{1.0f};
};

}  // namespace engine
