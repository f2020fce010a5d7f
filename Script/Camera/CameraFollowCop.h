#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}
class Car;

// The second camera: the same follow-and-zoom law each frame, after its own scene target, zoomed by
// the player's speed; no height floor and no stop at game over.
class CameraFollowCop : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> targetPlayer;
  float smoothDampTime = 0.2f;
  engine::Vec3 cameraOffset{0.0f};
  float SmoothZome = 0.0f;
  bool Ortho = false;

  void OnStart() override;
  void OnFrame() override;
  void SetCamera(engine::Transform& tar);

 private:
  engine::Vec3 _smoothDampVelocity{0.0f};
  float CurrentZoom = 0.0f;
  engine::Ref<Car> TargerCar;
  engine::Ref<engine::Camera> Cam;
};
