/*
 * Follows a scene target with the shared follow and zoom steps, taking the speed from the Car that
 * SetCamera finds. OnStart saves the starting zoom as the base.
 */
#include "Script/Camera/CameraFollowCop.h"

#include "Script/Camera/FollowLaw.h"
#include "Script/Player/Car.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {
constexpr ZoomRange kRange{16.0f, 18.5f, 33.0f, 39.0f};
}

void CameraFollowCop::OnStart() {
  Cam = gameObject().getComponent<engine::Camera>();
  if (Cam) CurrentZoom = Ortho ? Cam->orthographicSize() : Cam->fieldOfView();
}

void CameraFollowCop::SetCamera(engine::Transform& tar) {
  targetPlayer = &tar;
  TargerCar = tar.gameObject().getComponent<Car>();
}

void CameraFollowCop::OnFrame() {
  if (!target) return;
  float dt = engine::Time::delta();
  FollowStep(transform(), target->position() - cameraOffset, _smoothDampVelocity, smoothDampTime, dt);
  // In perspective with base 30, a speed of 20 aims the field of view at 35, inside the range of
  // 33 to 39.
  if (Cam) SpeedZoom(*Cam, Ortho, CurrentZoom, TargerCar ? TargerCar->CurrentSpeed : 0.0f, SmoothZome, kRange);
}
