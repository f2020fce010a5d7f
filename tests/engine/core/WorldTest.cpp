/*
 * Builds small worlds, drives them by hand and checks what scripts rely on: callback order, game
 * time, removal, activation, lookup and transforms. Recorders append "name:event" entries to a Log
 * owned by the test, so comparing logs checks both which calls came and in what order. Frame
 * lengths are passed in, so the number of physics steps follows from arithmetic and not from a
 * clock.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using test::AddRecorder;
using test::Recorder;
using Log = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(World, FirstFrameOrderIsCreatePhysicsFrameLate) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  {
    // The inner braces matter: creation calls are delivered when this scope ends, which must be
    // before the frame below.
    engine::World::BuildScope scene(engine.world());
    AddRecorder(engine.world(), log, "a");
    AddRecorder(engine.world(), log, "b");
    EXPECT_TRUE(log.empty()) << "creation calls wait for the end of the build";
  }
  // 0.02 s is exactly one physics step, so each recorder logs one physics call. Create and enable
  // come in pairs per object, while every later phase runs over both objects before the next phase
  // begins.
  engine.frame(0.02f);
  EXPECT_EQ(log, (Log{"a:create", "a:enable", "b:create", "b:enable", "a:start", "b:start", "a:physics", "b:physics",
                      "a:frame", "b:frame", "a:late", "b:late"}));
}

TEST(World, PhysicsStepsFollowGameTime) {
  Engine engine;
  engine.run(60, kFrame);  // one second of frames
  // 50 steps in one second means a step of 0.02 s. A frame of 1/60 s is shorter than that, so some
  // frames run no step.
  EXPECT_EQ(engine.time().physicsSteps, 50u);
  EXPECT_NEAR(engine.time().frameTime, 1.0, 1e-6);
}

TEST(World, SlowFrameRunsABoundedNumberOfSteps) {
  Engine engine;
  engine.frame(5.0f);
  // 5 s would be 250 steps of 0.02 s; the cap cuts that down within the one frame.
  EXPECT_EQ(engine.time().physicsSteps, static_cast<uint64_t>(Engine::kMaxPhysicsStepsPerFrame));
  engine.frame(kFrame);
  // The short second frame is due one step at most, whereas a carried backlog would fill it up to
  // the cap again. The literal does not follow kMaxPhysicsStepsPerFrame, so a cap above 6 needs it
  // changed too.
  EXPECT_LE(engine.time().physicsSteps, 6u) << "the backlog is dropped, not carried";
}

TEST(World, TimeScaleZeroFreezesEverythingThatCountsGameTime) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  AddRecorder(engine.world(), log, "a");
  engine.run(10, kFrame);
  uint64_t steps = engine.time().physicsSteps;
  double since = engine.time().sinceSceneLoad;
  engine::Time::setScale(0.0f);
  // Cleared after the first ten frames, so the counts below cover the frozen ones alone.
  log.clear();
  engine.run(30, kFrame);
  EXPECT_EQ(engine.time().physicsSteps, steps);
  EXPECT_EQ(engine.time().sinceSceneLoad, since);
  EXPECT_EQ(engine.time().delta, 0.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:physics"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:frame"), 30) << "frames still run";
}

TEST(World, RemovalWaitsForTheRunningCallbacksAndEmptiesReferences) {
  Engine engine;
  GameObject& parent = engine.world().create("parent");
  GameObject& child = engine.world().create("child", &parent.transform());
  child.setTag("Bullet");
  // Ref empties itself when its object is removed, so it can still be tested after the flush; the
  // plain references parent and child must not be used by then.
  Ref<GameObject> parentRef(parent), childRef(child);
  engine.world().destroy(parent);
  ASSERT_TRUE(childRef) << "still there until the callbacks have run";
  EXPECT_EQ(childRef->tag(), "Bullet");
  EXPECT_EQ(engine.world().findWithTag("Bullet"), nullptr) << "no longer found once its removal was asked";
  engine.world().flushRemovals();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST(World, DelayedRemovalCountsGameTime) {
  Engine engine;
  Ref<GameObject> ref(engine.world().create("wreck"));
  engine.world().destroy(*ref, 5.0f);
  // 299 frames make 4.983 s, just short of the delay. Two more reach 5.017 s; a single one would
  // land on 5 s itself, where rounding decides.
  engine.run(299, kFrame);
  EXPECT_TRUE(ref);
  engine.run(2, kFrame);
  EXPECT_FALSE(ref);
}

TEST(World, ComponentReferenceEmptiesWithItsObject) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  Ref<Recorder> ref(AddRecorder(engine.world(), log, "a"));
  engine.world().destroy(ref->gameObject());
  engine.frame(kFrame);
  EXPECT_FALSE(ref);
  // Removal disables the component once and then destroys it, and destroy is the last entry. The
  // log can be read afterwards because it belongs to the test, not to the component.
  EXPECT_EQ(log.back(), "a:destroy");
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:disable"), 1);
}

TEST(World, InactiveObjectIsCreatedAtFirstActivation) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  engine::Transform* parent;
  {
    engine::World::BuildScope scene(engine.world());
    GameObject& heli = engine.world().create("heli");
    // Switched off before the scope ends, so the recorder added below it is inactive through its
    // parent and its creation calls are held back.
    heli.setActive(false);
    parent = &heli.transform();
    AddRecorder(engine.world(), log, "rotor", parent);
  }
  engine.run(3, kFrame);
  EXPECT_TRUE(log.empty());
  parent->gameObject().setActive(true);
  engine.frame(kFrame);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ((Log{log[0], log[1], log[2]}), (Log{"rotor:create", "rotor:enable", "rotor:start"}));
  log.clear();
  // No frame runs between the two switches, so the disable and enable entries show that these
  // calls are made at once.
  parent->gameObject().setActive(false);
  parent->gameObject().setActive(true);
  EXPECT_EQ(log, (Log{"rotor:disable", "rotor:enable"})) << "creation and start run once";
}

TEST(World, FindsActiveObjectsByTagInCreationOrder) {
  Engine engine;
  GameObject& a = engine.world().create("a");
  GameObject& b = engine.world().create("b");
  GameObject& c = engine.world().create("c");
  for (GameObject* o : {&a, &b, &c}) o->setTag("Enemy");
  a.setActive(false);
  EXPECT_EQ(engine.world().findWithTag("Enemy"), &b);
  EXPECT_EQ(engine.world().findWithTag("enemy"), nullptr) << "tags are case-sensitive";
  std::vector<GameObject*> all;
  engine.world().findAllWithTag("Enemy", all);
  // The inactive first object is left out, and the other two come in the order they were created.
  EXPECT_EQ(all, (std::vector<GameObject*>{&b, &c}));

  // Tagged out of creation order, renamed and removed: the order and the membership still follow.
  GameObject& d = engine.world().create("d");
  d.setTag("Enemy");
  a.setActive(true);
  c.setTag("Wreck");
  engine.world().destroy(b);
  engine.world().flushRemovals();
  // This object regains the tag after d received it, yet it is expected before d: the order is
  // that of creation, not of tagging.
  c.setTag("Enemy");
  all.clear();
  engine.world().findAllWithTag("Enemy", all);
  EXPECT_EQ(all, (std::vector<GameObject*>{&a, &c, &d}));
  EXPECT_EQ(engine.world().findWithTag("Untagged"), nullptr);
}

TEST(World, ComponentsAreFoundOnAnObjectOrBelowIt) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  GameObject& car = engine.world().create("car");
  Recorder& turret = AddRecorder(engine.world(), log, "turret", &car.transform());
  EXPECT_EQ(car.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(car.getComponentInChildren<Recorder>(), &turret);
  // The upward search begins at the object itself, so the turret finds its own recorder although
  // the car has none.
  EXPECT_EQ(turret.gameObject().getComponentInParent<Recorder>(), &turret);
}

TEST(World, ReparentingKeepsOrDropsTheWorldPlacement) {
  Engine engine;
  GameObject& parent = engine.world().create("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setRotation(engine::AngleAxis(90, engine::kUp));
  GameObject& child = engine.world().create("child");
  child.transform().setPosition({10, 0, 5});
  child.transform().setParent(&parent.transform(), true);
  EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(10, 0, 5)), 0.0f, 1e-5f);
  // Detaching with the world placement kept makes the local position equal to the world one, (10,
  // 0, 5), which the next call then keeps as local numbers.
  child.transform().setParent(nullptr, true);
  child.transform().setParent(&parent.transform(), false);
  // A 90 degree turn about up takes (10, 0, 5) to (5, 0, -10); adding the parent's (10, 0, 0)
  // gives (15, 0, -10).
  EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(15, 0, -10)), 0.0f, 1e-4f)
      << "the local placement (10, 0, 5) now counts from the turned parent";
}

// A car, its turret and the turret's gun: what moves below a transform counts there, its own
// moves do not; reparenting counts below the old parents and the new ones.
TEST(World, ChangesBelowATransformAreCountedOnEachAncestor) {
  Engine engine;
  engine::Transform& car = engine.world().create("car").transform();
  engine::Transform& turret = engine.world().create("turret", &car).transform();
  engine::Transform& gun = engine.world().create("gun", &turret).transform();
  engine::Transform& other = engine.world().create("other").transform();
  // Reads the four counters afresh at each call, in the order car, turret, gun, other, which the
  // indices below rely on.
  auto below = [&] {
    return std::vector<uint32_t>{car.belowVersion(), turret.belowVersion(), gun.belowVersion(), other.belowVersion()};
  };
  auto before = below();
  car.setPosition({1, 0, 0});
  EXPECT_EQ(below(), before) << "a root's own move";
  gun.setLocalRotation(engine::AngleAxis(30, engine::kUp));
  EXPECT_GT(car.belowVersion(), before[0]);
  EXPECT_GT(turret.belowVersion(), before[1]);
  EXPECT_EQ(gun.belowVersion(), before[2]);
  before = below();
  gun.setParent(&other, true);
  // The car and turret lose a descendant and other gains one. The gun is in the loop as well:
  // being reparented raises its own count, though nothing hangs below it.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_GT(below()[i], before[i]) << i;
}

class Spawner : public engine::Behaviour {
 public:
  // Has no build function until the test sets one, which must happen before the first physics step
  // uses it.
  engine::Template tpl{"spawned", nullptr};
  int spawned = 0;
  void OnPhysicsStep() override {
    // The post-increment lets just the first step create an object; later steps go on counting.
    if (spawned++ == 0) gameObject().world().instantiate(tpl, {}, {});
  }
};

TEST(World, ObjectCreatedInAStepStartsBeforeItsFirstFrame) {
  Log log;  // outlives the engine: recorders still write while the world is torn down
  Engine engine;
  Spawner& s = engine.world().create("spawner").addComponent<Spawner>();
  s.tpl.build = [&log](GameObject& root) {
    auto& r = root.addComponent<Recorder>();
    r.log = &log;
    r.name = "new";
  };
  engine.frame(0.02f);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ((Log{log[0], log[1], log[2]}), (Log{"new:create", "new:enable", "new:start"}));
  // The frame call follows start directly, with no physics entry between: the new object does not
  // take part in the step that created it.
  EXPECT_EQ(log[3], "new:frame");
}

}  // namespace
