#pragma once
// A ray-cast wheel on a body: a spring and damper hold the body up, and the tyre pushes along and
// across its rolling direction up to what its grip allows, then slides with less (so a car skids
// and spins). The object's position is the top of the suspension; the ray looks down the body's
// own down direction.
#include "engine/core/Component.h"

namespace engine {

class RigidBody;

/// Grip of a tyre in one direction, as multiples of the load on the wheel.
struct WheelFriction {
  float stiffness = 1.0f;  // scales both values below
  float grip = 1.0f;       // the most the tyre holds before it breaks loose
  float slide = 0.5f;      // what it still gives while sliding
};

class WheelCollider : public Component {
 public:
  ~WheelCollider() override;

  float radius() const { return radius_; }
  void setRadius(float radius);
  /// Travel of the suspension from its top to rest without load.
  float suspensionDistance() const { return suspensionDistance_; }
  void setSuspensionDistance(float distance);
  float suspensionSpring() const { return spring_; }
  float suspensionDamper() const { return damper_; }
  void setSuspension(float spring, float damper);
  WheelFriction forwardFriction() const { return forward_; }
  WheelFriction sidewaysFriction() const { return sideways_; }
  void setForwardFriction(WheelFriction friction) { forward_ = friction; }
  void setSidewaysFriction(WheelFriction friction) { sideways_ = friction; }

  /// Newton-metres; positive drives along the wheel's forward direction.
  float motorTorque() const { return motorTorque_; }
  void setMotorTorque(float torque) { motorTorque_ = torque; }
  /// Newton-metres; never pushes the wheel backwards.
  float brakeTorque() const { return brakeTorque_; }
  void setBrakeTorque(float torque);
  /// Degrees about the body's up axis, positive to the right.
  float steerAngle() const { return steerAngle_; }
  void setSteerAngle(float degrees) { steerAngle_ = degrees; }

  /// The wheel touched the ground in the last physics step.
  bool isGrounded() const { return grounded_; }
  /// Where the wheel's centre sat after the last step, for drawing.
  Vec3 wheelCenter() const { return center_; }
  RigidBody* attachedRigidBody() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  float spring_ = 35000.0f;
  float damper_ = 4500.0f;
  WheelFriction forward_;
  WheelFriction sideways_;
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;
  bool grounded_ = false;
  float compression_ = 0.0f;
  Vec3 center_{0.0f};
  RigidBody* body_ = nullptr;
};

}  // namespace engine
