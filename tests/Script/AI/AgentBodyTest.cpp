#include <gtest/gtest.h>

#include "Script/Player/Bullet.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Contact.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// Remembers the first report from another body (the ground is static) of the other side's speed.
class ContactProbe : public engine::Behaviour {
 public:
  float otherSpeed = -1.0f;
  void OnContact(const engine::Contact& contact) override {
    if (contact.otherBody && otherSpeed < 0.0f) otherSpeed = engine::Length(contact.otherVelocity);
  }
};

// The ram rules read the rammer's speed from the contact: an agent that drives its body must show
// up there at the speed it drives, not at zero as a transform-moved object would.
TEST(AgentDrivenBody, ARamReportsAboutTheAgentsSpeed) {
  test::ScriptWorld world;
  world.staticBox({0, -0.5f, 0}, {200, 1, 200});
  world.flatNavMesh(200);
  engine::GameObject& rammer = engine::Objects::Create("rammer");
  rammer.transform().setPosition({0, 0.5f, -30});
  test::AddCarBody(rammer);
  auto& agent = rammer.addComponent<engine::NavAgent>();
  agent.speed = 12.0f;
  agent.acceleration = 40.0f;
  agent.setDestination({0, 0, 30});

  engine::GameObject& target = engine::Objects::Create("rammed");
  target.transform().setPosition({0, 0.5f, 0});
  test::AddCarBody(target, {2, 1, 4}, 1.0f);  // light: the rammer hardly slows down
  auto& probe = target.addComponent<ContactProbe>();

  for (int f = 0; f < 60 * 5 && probe.otherSpeed < 0.0f; ++f) world.run(1);
  ASSERT_GE(probe.otherSpeed, 0.0f) << "the agent never reached the body";
  EXPECT_NEAR(probe.otherSpeed, agent.speed, 1.5f);
}

}  // namespace
