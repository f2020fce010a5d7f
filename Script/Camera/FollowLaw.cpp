/*
 * Computes one step of camera motion and one of zoom without keeping state: the caller owns the
 * velocity and the base zoom and passes them in again each step.
 */
#include "Script/Camera/FollowLaw.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FollowStep(engine::Transform& camera, engine::Vec3 goal, engine::Vec3& velocity, float smoothDampTime, float dt) {
  camera.setPosition(engine::SmoothDamp(camera.position(), goal, velocity, smoothDampTime * dt, dt));
}

void SpeedZoom(engine::Camera& camera, bool ortho, float baseZoom, float speed, float smoothZome, ZoomRange range) {
  float k = engine::Clamp01(smoothZome);
  if (ortho) {
    float s = camera.orthographicSize();
    // With base 17, speed 10 and k 0.5, a size of 17 aims at 18 and moves to 17.5.
    s += (baseZoom + speed / 10.0f - s) * k;
    camera.setOrthographicSize(s < range.orthoMin ? range.orthoMin : std::min(s, range.orthoMax));
  } else {
    float f = camera.fieldOfView();
    f += (baseZoom + speed * 0.25f - f) * k;
    camera.setFieldOfView(f < range.fovMin ? range.fovMin : std::min(f, range.fovMax));
  }
}
