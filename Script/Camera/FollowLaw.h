#pragma once
// The follow-and-zoom law both follow cameras use.
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

struct ZoomRange {
  float orthoMin, orthoMax;
  float fovMin, fovMax;
};

/// Glides the camera toward `goal` with one smooth-damp step of smoothing time smoothDampTime × dt.
void FollowStep(engine::Transform& camera, engine::Vec3 goal, engine::Vec3& velocity, float smoothDampTime, float dt);

/// Moves the zoom a share `smoothZome` (used within 0..1) toward base + speed term, then clamps it.
void SpeedZoom(engine::Camera& camera, bool ortho, float baseZoom, float speed, float smoothZome, ZoomRange range);
