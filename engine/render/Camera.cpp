/*
 * Keeps a camera's settings within range and derives matrices and screen positions from them.
 * Nothing is cached: the pixel rectangle comes from the current screen size, the aspect from that
 * rectangle and the projection from the aspect, so a resized screen shows in the next call.
 * Enabling and disabling report to the current render system, whose scene is what the search for
 * the main camera walks.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/Scene.h"

namespace engine {

namespace {
constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinClip = 0.001f;
}  // namespace

Camera* Camera::main() {
  RenderSystem* r = CurrentRenderSystem();
  if (!r) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : r->scene().cameras) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView); }
void Camera::setOrthographicSize(float size) { orthographicSize_ = std::max(size, kMinClip); }

void Camera::setClipPlanes(float nearClip, float farClip) {
  // Near is settled first because far is measured from it: (0, 0) becomes 0.001 and 0.002.
  near_ = std::max(nearClip, kMinClip);
  far_ = std::max(farClip, near_ + kMinClip);
}

void Camera::setViewport(ViewportRect rect) {
  rect.x = Clamp01(rect.x);
  rect.y = Clamp01(rect.y);
  // The corner is already clamped here, so x 0.75 with width 0.5 leaves a width of 0.25.
  rect.width = Clamp(rect.width, 0.0f, 1.0f - rect.x);
  rect.height = Clamp(rect.height, 0.0f, 1.0f - rect.y);
  viewport_ = rect;
}

Vec4 Camera::pixelRect() const {
  auto w = static_cast<float>(Screen::width());
  auto h = static_cast<float>(Screen::height());
  return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
  Vec4 r = pixelRect();
  // A rectangle without height gives 1 instead of a division by zero.
  return r.w > 0.0f ? r.z / r.w : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic_) {
    float h = orthographicSize_;
    float w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
  }
  return glm::perspectiveLH_NO(fieldOfView_ * kDeg2Rad, aspect(), near_, far_);
}

Mat4 Camera::viewMatrix(Vec3 position, Quat rotation) {
  // The inverse of the camera's pose: the conjugate undoes the rotation only for a unit
  // quaternion, and scale plays no part.
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -position);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec4 clip = projectionMatrix() * viewMatrix(t.position(), t.rotation()) * Vec4(world, 1.0f);
  // Behind a perspective camera w is negative and the point comes out mirrored, as callers expect.
  constexpr float kTiny = 1e-6f;
  // Keeps the divisor off zero without changing its sign, for points level with the camera.
  float w = std::abs(clip.w) < kTiny ? (clip.w < 0.0f ? -kTiny : kTiny) : clip.w;
  Vec4 r = pixelRect();
  // From -1..1 to pixels: 0.5 in a rectangle 800 wide starting at 100 lands on 700.
  float x = r.x + (clip.x / w * 0.5f + 0.5f) * r.z;
  float y = r.y + (clip.y / w * 0.5f + 0.5f) * r.w;
  return {x, y, glm::dot(world - t.position(), t.forward())};
}

void Camera::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void Camera::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
