#include "content/NavBodies.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"

namespace content {

namespace {
class RigidBodyDriver : public engine::NavBodyDriver {
 public:
  explicit RigidBodyDriver(engine::RigidBody& body) : body_(body) {}
  engine::Vec3 position() const override { return body_.position(); }
  engine::Quat rotation() const override { return body_.rotation(); }
  engine::Vec3 velocity() const override { return body_.velocity(); }
  void setVelocity(engine::Vec3 velocity) override { body_.setVelocity(velocity); }
  // Yaw grows clockwise seen from above, which is a positive turn about +y.
  void setYawRate(float degreesPerSecond) override {
    engine::Vec3 spin = body_.angularVelocity();
    body_.setAngularVelocity({spin.x, degreesPerSecond * engine::kDeg2Rad, spin.z});
  }

 private:
  engine::RigidBody& body_;
};
}  // namespace

void DriveAgentBodies() {
  engine::NavAgent::setBodyDriverFactory([](engine::GameObject& object) -> std::unique_ptr<engine::NavBodyDriver> {
    auto* body = object.getComponent<engine::RigidBody>();
    return body ? std::make_unique<RigidBodyDriver>(*body) : nullptr;
  });
}

}  // namespace content
