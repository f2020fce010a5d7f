#include "content/NavBodies.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"

namespace content {

namespace {
// While an agent drives a body, the body keeps to the ground: a ram shoves and turns it, but no
// contact lifts it onto the car it hits (without gravity it would never come down again). The body
// is let go when the agent is switched off, so a wreck can be thrown up.
class RigidBodyDriver : public engine::NavBodyDriver {
 public:
  explicit RigidBodyDriver(engine::RigidBody& body) : body_(&body) { body.setPositionLocks(false, true, false); }
  ~RigidBodyDriver() override {
    if (body_) body_->setPositionLocks(false, false, false);
  }
  engine::Vec3 position() const override { return body_ ? body_->position() : engine::Vec3(0.0f); }
  engine::Quat rotation() const override { return body_ ? body_->rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f); }
  engine::Vec3 velocity() const override { return body_ ? body_->velocity() : engine::Vec3(0.0f); }
  void setVelocity(engine::Vec3 velocity) override {
    if (body_) body_->setVelocity(velocity);
  }
  // Yaw grows clockwise seen from above, which is a positive turn about +y.
  void setYawRate(float degreesPerSecond) override {
    if (!body_) return;
    engine::Vec3 spin = body_->angularVelocity();
    body_->setAngularVelocity({spin.x, degreesPerSecond * engine::kDeg2Rad, spin.z});
  }

 private:
  engine::Ref<engine::RigidBody> body_;
};
}  // namespace

void DriveAgentBodies() {
  engine::NavAgent::setBodyDriverFactory([](engine::GameObject& object) -> std::unique_ptr<engine::NavBodyDriver> {
    auto* body = object.getComponent<engine::RigidBody>();
    return body ? std::make_unique<RigidBodyDriver>(*body) : nullptr;
  });
}

}  // namespace content
