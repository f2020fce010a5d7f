#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}
class Car;

// The main camera: glides after the player's car each physics step, widens with speed, never sinks
// below height 33 and freezes at game over.
class CameraFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float smoothDampTime = 0.2f;
  engine::Vec3 cameraOffset{0.0f};
  float SmoothZome = 0.0f;
  bool Ortho = false;

  void OnStart() override;
  void OnPhysicsStep() override;
  void SetCamera(engine::Transform& tar);

 private:
  engine::Vec3 _smoothDampVelocity{0.0f};
  float CurrentZoom = 0.0f;
  engine::Ref<Car> TargerCar;
  engine::Ref<engine::Camera> Cam;
};
