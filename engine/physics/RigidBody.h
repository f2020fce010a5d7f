#pragma once
// A body the physics world moves. After each step the object's transform takes the body's pose;
// a script that moves the transform (or calls the setters here) moves the body before the next one.
#include "engine/core/Component.h"

namespace engine {

namespace detail {
struct Body;
}

enum class ForceMode {
  Force,           // mass x length / s^2, spread over the next physics step
  Acceleration,    // length / s^2 over the next step, whatever the mass
  Impulse,         // mass x length / s, at once
  VelocityChange,  // length / s, at once, whatever the mass
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  /// Mass above zero; bad values fall back to 1.
  void setMass(float mass);

  Vec3 velocity() const;
  void setVelocity(Vec3 velocity);
  /// Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 velocity);
  /// Length of the velocity.
  float speed() const;
  /// Velocity of a world point carried by the body.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  /// The object's origin and rotation (the body's pose is kept on its transform).
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 position);
  void setRotation(Quat rotation);

  /// Centre of mass in the object's local space (default: the origin).
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(Vec3 local);
  Vec3 worldCenterOfMass() const;

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  /// A kinematic body is moved only by its transform; it pushes dynamic bodies out of its way.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);
  void setDamping(float linear, float angular);
  float linearDamping() const { return linearDamping_; }
  float angularDamping() const { return angularDamping_; }
  /// Locks rotation about the world axes.
  void setRotationLocks(bool x, bool y, bool z);
  /// Locks movement along the world axes: forces and contacts no longer move the body that way, and
  /// only a velocity set along a locked axis still does.
  void setPositionLocks(bool x, bool y, bool z);

  /// Force and Acceleration last exactly the next physics step, then are cleared.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// A force acting at a world point: it also turns the body about its centre of mass.
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  /// For drawing between steps: the pose `alpha` (0 to 1) of the way from the pose before the last
  /// step to the pose after it. A body moved through its transform since then reads that pose.
  Pose interpolatedPose(float alpha) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void wake() const;

  detail::Body* body_ = nullptr;  // set while registered with a physics world
  float mass_ = 1.0f;
  Vec3 velocity_{0.0f};  // held until the body joins a world
  Vec3 angularVelocity_{0.0f};
  Vec3 centerOfMass_{0.0f};
  Vec3 force_{0.0f};  // continuous force and torque for the next step
  Vec3 torque_{0.0f};
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool lockX_ = false, lockY_ = false, lockZ_ = false;
  bool holdX_ = false, holdY_ = false, holdZ_ = false;  // the position locks
};

}  // namespace engine
