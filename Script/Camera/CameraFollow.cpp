/*
 * Moves and zooms a camera after a target; SetCamera stores that target and finds the Car whose
 * speed drives the zoom. OnStart records the starting zoom as the base that speed adds to.
 */
#include "Script/Camera/CameraFollow.h"

#include "Script/Camera/FollowLaw.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {
constexpr ZoomRange kRange{16.0f, 18.5f, 35.0f, 42.0f};
constexpr float kHeightFloor = 33.0f;
}  // namespace

void CameraFollow::OnStart() {
  Cam = gameObject().getComponent<engine::Camera>();
  if (Cam) CurrentZoom = Ortho ? Cam->orthographicSize() : Cam->fieldOfView();
}

void CameraFollow::SetCamera(engine::Transform& tar) {
  target = &tar;
  TargerCar = tar.gameObject().getComponent<Car>();
}

void CameraFollow::OnPhysicsStep() {
  if (!target || GamePlay::GameEnd) return;
  float dt = engine::Time::fixedDelta();
  FollowStep(transform(), target->position() - cameraOffset, _smoothDampVelocity, smoothDampTime, dt);
  // Without a Car the speed counts as 0, so the zoom settles toward its base within the range.
  if (Cam) SpeedZoom(*Cam, Ortho, CurrentZoom, TargerCar ? TargerCar->CurrentSpeed : 0.0f, SmoothZome, kRange);
  // The floor comes after the follow step, which may have moved the camera below it.
  engine::Vec3 p = transform().position();
  if (p.y < kHeightFloor) transform().setPosition({p.x, kHeightFloor, p.z});
}
