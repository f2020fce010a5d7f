/*
 * Drives NavAgents over a baked square with a building in it and checks where they end up. An
 * agent moves its object in one of two ways: directly through the transform, or through a
 * NavBodyDriver made by the installed factory, in which case it sets a velocity and PointBodies
 * does the moving. The fixture bakes the mesh before each test and advances the engine in frames
 * one physics step long, so step counts translate straight into game time: 50 steps are one
 * second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/engine/nav/TestMap.h"

using engine::Engine;
using engine::GameObject;
using engine::NavAgent;
using engine::NavMeshSystem;
using engine::Vec3;

namespace {

constexpr float kStep = engine::GameTime::kPhysicsStep;

// Distance on the ground plane; height is ignored, so a mesh lying slightly above or below the
// goal does not count.
float Flat(Vec3 a, Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// A body as the physics layer keeps one: the agent sets its velocity, the simulation moves it.
class PointBody : public engine::Component {
 public:
  Vec3 velocity{0.0f};
  float yawRate = 0.0f;
  // Counts writes, which lets a test tell an untouched body from one that was given the same
  // velocity again.
  int velocitySets = 0;
};

// Passes the agent's reads and steering on to a PointBody. It keeps a reference, so the body has
// to outlive the driver.
class PointBodyDriver : public engine::NavBodyDriver {
 public:
  explicit PointBodyDriver(PointBody& body) : body_(body) {}
  Vec3 position() const override { return body_.transform().position(); }
  engine::Quat rotation() const override { return body_.transform().rotation(); }
  Vec3 velocity() const override { return body_.velocity; }
  void setVelocity(Vec3 v) override {
    body_.velocity = v;
    ++body_.velocitySets;
  }
  void setYawRate(float degreesPerSecond) override { body_.yawRate = degreesPerSecond; }

 private:
  PointBody& body_;
};

// Integrates the point bodies after the agents steered them, as the physics layer's step does.
class PointBodies : public engine::System {
 public:
  // Filled by the tests and not owned; a body listed here must exist for as long as steps are run.
  std::vector<PointBody*> bodies;
  void physicsStep(float dt) override {
    for (PointBody* b : bodies) {
      engine::Transform& t = b->transform();
      t.setPosition(t.position() + b->velocity * dt);
      // The rate is in degrees per second. Multiplying from the left turns the body about the
      // world's up axis, whatever its present rotation.
      t.setRotation(engine::AngleAxis(b->yawRate * dt, engine::kUp) * t.rotation());
    }
  }
};

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav = &NavMeshSystem::get();
    // The geometry has to be in place before the bake, which works on what has been added so far.
    test::AddSquareWithBuilding(*nav);
    ASSERT_TRUE(nav->bake());
  }
  // The factory is static and would outlast the test; an empty one keeps PointBody drivers out of
  // the tests that follow.
  void TearDown() override { NavAgent::setBodyDriverFactory({}); }

  NavAgent& spawn(Vec3 at, const char* name = "car") {
    GameObject& o = engine.world().create(name);
    o.transform().setPosition(at);
    NavAgent& agent = o.addComponent<NavAgent>();
    agent.speed = 8.0f;
    agent.acceleration = 20.0f;
    agent.angularSpeed = 360.0f;
    agent.radius = 1.0f;
    return agent;
  }
  void steps(int n) { engine.run(n, kStep); }

  Engine engine;
  NavMeshSystem* nav = nullptr;
};

TEST_F(NavAgentTest, ReachesADestinationAroundABuildingAndStopsWithinStoppingDistance) {
  NavAgent& agent = spawn({-12, 0, 0});
  agent.stoppingDistance = 1.5f;
  const Vec3 goal{12, 0, 0};
  // A precondition: were the straight line open, arriving would say nothing about finding a way
  // round.
  ASSERT_FALSE(nav->isStraightPathClear(agent.transform().position(), goal));
  agent.setDestination(goal);
  float longest = 0.0f;
  for (int i = 0; i < 500; ++i) {
    steps(1);
    // The remaining distance shrinks as the agent drives, so its peak is kept as the measure of
    // the planned path.
    longest = std::max(longest, agent.remainingDistance());
    ASSERT_FALSE(test::kBuilding.contains(agent.transform().position(), 0.2f))
        << "drove through the building at step " << i;
  }
  // The straight line from x = -12 to x = 12 is 24 long; the path must exceed it by more than 2.
  EXPECT_GT(longest, 24.0f + 2.0f) << "the path bends round the building";
  float left = Flat(agent.transform().position(), goal);
  EXPECT_LE(left, agent.stoppingDistance + 0.3f);
  EXPECT_GT(left, 0.5f) << "it braked at the stopping distance instead of driving on to the goal";
  EXPECT_LT(glm::length(agent.velocity()), 0.05f);
  EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance + 0.3f);
}

TEST_F(NavAgentTest, ADestinationOffTheMeshIsReachedAtItsNearestPoint) {
  NavAgent& agent = spawn({-12, 0, -12});
  const Vec3 inWater{35, 0, 5};
  // The expected point is asked of the mesh and not written out, so it follows the test map if
  // that changes.
  std::optional<Vec3> nearest = nav->findNearest(inWater, 64.0f);
  ASSERT_TRUE(nearest);
  agent.setDestination(inWater);
  steps(400);
  // destination() reports the point on the mesh that was chosen, not the one in the water that was
  // asked for.
  EXPECT_LT(Flat(agent.destination(), *nearest), 0.1f);
  EXPECT_LT(Flat(agent.transform().position(), *nearest), 0.5f);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavAgentTest, ASwitchedOffAgentNoLongerMovesItsObject) {
  // Returns null for an object without a PointBody, so in this test the walker is moved through
  // its transform and the car through its body.
  NavAgent::setBodyDriverFactory([](GameObject& o) -> std::unique_ptr<engine::NavBodyDriver> {
    auto* body = o.getComponent<PointBody>();
    return body ? std::make_unique<PointBodyDriver>(*body) : nullptr;
  });
  auto& bodies = engine.addSystem(std::make_unique<PointBodies>());
  NavAgent& walker = spawn({-12, 0, -14}, "helicopter root");
  NavAgent& car = spawn({-12, 0, 14}, "police car");
  // The body joins after the agent but before any step has run, and has to be listed in
  // PointBodies by hand to move at all.
  PointBody& body = car.gameObject().addComponent<PointBody>();
  bodies.bodies.push_back(&body);
  walker.setDestination({12, 0, -14});
  car.setDestination({12, 0, 14});
  steps(50);
  // At 20 units/s² the top speed of 8 takes 0.4 s and 1.6 units; 0.6 s more at full speed adds
  // 4.8. That puts the agent near x = -5.6 after these 50 steps, well past -8.
  ASSERT_GT(walker.transform().position().x, -8.0f);
  ASSERT_GT(car.transform().position().x, -8.0f) << "the body moved under its own velocity";
  ASSERT_GT(glm::length(car.velocity()), 4.0f);

  walker.setEnabled(false);
  car.setEnabled(false);
  Vec3 walkerAt = walker.transform().position();
  // Read after the switch-off, so a write made by switching off would not be counted against the
  // steps that follow.
  int sets = body.velocitySets;
  body.velocity = Vec3(0, 0, -3);  // a contact's push after the wreck, say
  steps(50);
  EXPECT_EQ(walker.transform().position(), walkerAt);
  EXPECT_EQ(body.velocitySets, sets) << "the body is left to the simulation";
  EXPECT_EQ(body.velocity, Vec3(0, 0, -3));
  EXPECT_FALSE(car.isOnNavMesh());
  EXPECT_EQ(car.desiredVelocity(), Vec3(0.0f));

  walker.setEnabled(true);
  steps(150);
  EXPECT_LT(Flat(walker.transform().position(), {12, 0, -14}), 0.5f) << "switched on again, it carries on";
}

TEST_F(NavAgentTest, AnObjectMovedThroughItsTransformAdvancesEveryStep) {
  NavAgent& walker = spawn({-12, 0, -14});
  walker.setDestination({12, 0, -14});
  // 8 / 20 = 0.4 s, or 20 steps, are enough to reach full speed. The 60 steps in all cover about 8
  // of the 24 units, so braking has not begun.
  steps(40);  // up to its top speed
  for (int i = 0; i < 20; ++i) {
    float before = walker.transform().position().x;
    steps(1);
    // A step at full speed is 8 * 0.02 = 0.16 units. The tolerance is narrow enough to catch a
    // step that stands still as well as one that covers double the distance.
    EXPECT_NEAR(walker.transform().position().x - before, walker.speed * kStep, 0.02f) << "step " << i;
  }
}

TEST_F(NavAgentTest, ABodyPushedAsideIsSteeredFromWhereItReallyIs) {
  NavAgent::setBodyDriverFactory([](GameObject& o) -> std::unique_ptr<engine::NavBodyDriver> {
    auto* body = o.getComponent<PointBody>();
    return body ? std::make_unique<PointBodyDriver>(*body) : nullptr;
  });
  auto& bodies = engine.addSystem(std::make_unique<PointBodies>());
  NavAgent& car = spawn({-12, 0, -14});
  bodies.bodies.push_back(&car.gameObject().addComponent<PointBody>());
  car.setDestination({12, 0, -14});
  steps(20);
  // Moves the object without telling the agent, which has to notice from the position its driver
  // reports.
  car.transform().setPosition(car.transform().position() + Vec3(0, 0, 4));  // rammed sideways
  steps(200);
  EXPECT_LT(Flat(car.transform().position(), {12, 0, -14}), 0.5f);
  EXPECT_NEAR(engine::Yaw(car.transform().rotation()), 90.0f, 20.0f) << "it turned to face east";
}

TEST_F(NavAgentTest, ChasingATargetThatMovesEveryStepKeepsClosingIn) {
  NavAgent& police = spawn({-15, 0, 15});
  // The target drives round the building, a little slower than the agent.
  auto target = [](int step) {
    // A quarter of a radian per second on an ellipse of 10 by 14 gives at most 14 * 0.25 = 3.5
    // units/s, against the agent's 8. The 1000 steps cover 5 radians, not quite one lap.
    float t = static_cast<float>(step) * kStep * 0.25f;
    return Vec3(10.0f * std::sin(t), 0.0f, -14.0f * std::cos(t));
  };
  std::vector<float> gaps;
  for (int i = 0; i < 1000; ++i) {
    // A new destination at every step: planning again must not cost the agent the speed it has
    // gained.
    police.setDestination(target(i));
    steps(1);
    if (i % 100 == 0) gaps.push_back(Flat(police.transform().position(), target(i)));
  }
  // Samples lie 100 steps, or 2 s, apart. The gap must shrink from one to the next until it is
  // within 3 units; from there it may vary.
  for (size_t k = 1; k < gaps.size() && gaps[k - 1] > 3.0f; ++k) {
    EXPECT_LT(gaps[k], gaps[k - 1]) << "second " << 2 * k;
  }
  EXPECT_LT(gaps.back(), 3.0f);
}

TEST_F(NavAgentTest, APackKeepsApartAndRunsTheSameEveryTime) {
  auto run = [this](std::vector<Vec3>& out) {
    std::vector<NavAgent*> pack;
    for (int i = 0; i < 4; ++i) pack.push_back(&spawn({-15.0f + 2.5f * i, 0, -15}));
    for (int s = 0; s < 500; ++s) {
      for (NavAgent* a : pack) a->setDestination({12, 0, 12});
      steps(1);
    }
    for (NavAgent* a : pack) {
      out.push_back(a->transform().position());
      engine::Objects::Destroy(a->gameObject());
    }
    // Lets the requested removals take effect, so the first pack is not in the way of the second.
    steps(1);
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  for (size_t i = 0; i < first.size(); ++i) {
    // The limit is wide because four agents that keep apart cannot all stand on the one goal.
    EXPECT_LT(Flat(first[i], {12, 0, 12}), 6.0f) << "agent " << i << " arrived at " << first[i].x << "," << first[i].z;
    for (size_t j = i + 1; j < first.size(); ++j) {
      // Two agents of radius 1 touch at a distance of 2; 1.6 allows a little overlap in the crowd
      // around the goal.
      EXPECT_GT(Flat(first[i], first[j]), 1.6f) << "agents " << i << " and " << j << " merged";
    }
  }
  // Exact equality, without a tolerance: the second run has to reproduce the same floats although
  // the engine has already run the first.
  EXPECT_EQ(first, second);
}

TEST_F(NavAgentTest, AnAgentKeptAcrossLoadsIsPlacedOnTheNextSceneMesh) {
  engine.registerScene(2, [](engine::World&) {
    NavMeshSystem& nav = NavMeshSystem::get();
    // Open ground with no building on it, so a path that still bends or stops would come from the
    // old mesh.
    test::AddGround(nav, {{-30, -30, 30, 30}});
    nav.bake();
  });
  NavAgent& helicopter = spawn({-12, 0, 0});
  engine.world().keepAcrossLoads(helicopter.gameObject());
  helicopter.setDestination({12, 0, -14});
  // Gets the agent under way, so the load happens while it holds a path on the old mesh.
  steps(5);
  engine.loadSceneNow(2);
  EXPECT_TRUE(helicopter.isOnNavMesh());
  helicopter.setDestination({25, 0, 0});
  steps(300);
  EXPECT_LT(Flat(helicopter.transform().position(), {25, 0, 0}), 0.5f) << "straight over the new open ground";
}

TEST_F(NavAgentTest, WithoutAMeshOrOffItAnAgentStandsStill) {
  NavAgent& lost = spawn({0, 0, 0});  // inside the building, too far from any ground
  lost.setDestination({12, 0, 0});
  steps(20);
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_EQ(lost.transform().position(), Vec3(0, 0, 0));
  // Zero is also the answer off the mesh, so it does not by itself mean that the agent has
  // arrived; isOnNavMesh() tells the two apart.
  EXPECT_EQ(lost.remainingDistance(), 0.0f);

  lost.warp({-12, 0, 0});
  EXPECT_TRUE(lost.isOnNavMesh());
  steps(300);
  EXPECT_LT(Flat(lost.transform().position(), {12, 0, 0}), 0.5f) << "warped onto the mesh it keeps its destination";

  nav->clear();
  lost.setDestination({-12, 0, 0});
  steps(20);
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_EQ(lost.velocity(), Vec3(0.0f));
}

}  // namespace
