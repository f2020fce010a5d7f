#pragma once
// What a behaviour is told when its body first touches another, or stays inside a trigger volume.
#include <span>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class RigidBody;
class Collider;

struct ContactPoint {
  Vec3 point{0.0f};
  /// Points out of the reporting object toward the other one.
  Vec3 normal{0.0f};
  /// Negative while the two shapes overlap.
  float separation = 0.0f;
};

/// The first contact of two bodies, reported once per pair to each side after the step that
/// resolved it. Everything here is a snapshot taken before any report ran, so it stays valid (and
/// unchanged) even if the other side removes itself or changes its tag in its own report.
struct Contact {
  /// The object that carries the other body, or the other static collider's own object.
  GameObject* other = nullptr;
  std::string_view otherTag;
  /// Null for a static collider.
  RigidBody* otherBody = nullptr;
  Vec3 otherVelocity{0.0f};
  /// Valid during the report only.
  std::span<const ContactPoint> points;
  /// The other side's velocity minus the reporting side's.
  Vec3 relativeVelocity{0.0f};
};

/// One physics step of a body overlapping a trigger volume; sent to the volume's own object and
/// to the object that carries the body.
struct TriggerStay {
  GameObject* other = nullptr;
  Collider* otherCollider = nullptr;
  Collider* ownCollider = nullptr;
};

}  // namespace engine
