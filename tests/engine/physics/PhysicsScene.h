/*
 * Gives the physics tests an engine with its world, short builders for objects and bodies, and a
 * recorder for reports. A test builds its scene, puts a Probe on the objects it wants to listen to
 * and calls steps(); the engine then runs the physics, which calls the probes, and the test reads
 * their lists. References from the builders point into the scene's engine and must not outlive it.
 */
#pragma once
// A headless engine with a physics world, and small builders for the scenes the tests need.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace test {

/// Writes down every contact and trigger stay its object receives.
class Probe : public engine::Behaviour {
 public:
  // Names, tags and points are copied, so a record can still be read after the other object has
  // been destroyed.
  struct Seen {
    std::string otherName, otherTag;
    engine::Vec3 otherVelocity{0.0f};
    std::vector<engine::ContactPoint> points;
    uint64_t step = 0;
  };
  std::vector<Seen> contacts, stays;
  bool removeSelfOnContact = false;

  void OnContact(const engine::Contact& c) override {
    contacts.push_back({c.other->name(),
                        std::string(c.otherTag),
                        c.otherVelocity,
                        {c.points.begin(), c.points.end()},
                        engine::Engine::current().time().physicsSteps});
    // Comes after the record is stored, so the last contact is kept for as long as the probe
    // itself exists.
    if (removeSelfOnContact) engine::Objects::Destroy(gameObject());
  }
  void OnTriggerStay(const engine::TriggerStay& s) override {
    stays.push_back({s.other->name(), s.other->tag(), {}, {}, engine::Engine::current().time().physicsSteps});
  }
};

class PhysicsScene {
 public:
  // Passed to the engine as the frame time, so each frame holds one physics step.
  static constexpr float kStep = engine::GameTime::kPhysicsStep;

  PhysicsScene() : physics(engine.addSystem(std::make_unique<engine::PhysicsWorld>())) {}

  engine::GameObject& object(const std::string& name, engine::Vec3 at, engine::Transform* parent = nullptr) {
    engine::GameObject& o = engine.world().create(name, parent);
    // With a parent the position is relative to it, otherwise it is in world space.
    if (parent) {
      o.transform().setLocalPosition(at);
    } else {
      o.transform().setPosition(at);
    }
    return o;
  }
  engine::BoxCollider& box(engine::GameObject& o, engine::Vec3 size, bool trigger = false) {
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
  }
  /// A static box, as the city's buildings are.
  engine::GameObject& wall(const std::string& name, engine::Vec3 at, engine::Vec3 size) {
    engine::GameObject& o = object(name, at);
    box(o, size);
    return o;
  }
  // The centre is half the thickness below zero, which puts the top face at y 0; a crate 1 high
  // rests at 0.5.
  engine::GameObject& ground() { return wall("ground", {0, -0.5f, 0}, {200, 1, 200}); }
  /// A dynamic box body.
  engine::RigidBody& crate(const std::string& name, engine::Vec3 at, engine::Vec3 size, float mass = 1.0f) {
    engine::GameObject& o = object(name, at);
    auto& body = o.addComponent<engine::RigidBody>();
    body.setMass(mass);
    box(o, size);
    return body;
  }
  Probe& probe(engine::GameObject& o) { return o.addComponent<Probe>(); }
  /// Physics steps, one per frame.
  void steps(int count) { engine.run(count, kStep); }

  // Must stay above physics: members are built in the order they are declared, and physics is set
  // from a call on engine.
  engine::Engine engine;
  engine::PhysicsWorld& physics;
};

}  // namespace test
