#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// The camera a replay is watched through: the game's own follow camera, a wide view from high
// above the player's car, or a low view chasing it from behind. It moves only itself, after the
// frame's game has run, so the game it watches plays exactly as it did.
class ReplayCamera : public engine::Behaviour {
 public:
  enum class View { Follow, Above, Chase };

  // Set in the scene.
  engine::Ref<engine::Camera> lens;        // its own, on its object
  engine::Ref<engine::Camera> gameCamera;  // the game's follow camera, shown in the Follow view

  /// Shows the view from now on, at its place at once.
  void Show(View view);
  View shown() const { return view_; }

  void OnLateFrame() override;

 private:
  engine::Transform* Target();
  /// Moves toward the view's place by the share `follow` of the way (1: there).
  void Place(float follow);

  engine::Ref<engine::Transform> target_;
  View view_ = View::Follow;
};
