// One physics step of a play-sized scene: a static city of 400 blocks, 60 vehicles of which 20 drive
// on four wheels, and 40 bullets in flight.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

constexpr int kGrid = 20;       // 20 x 20 blocks
constexpr float kSpacing = 12;  // block pitch; the streets run between
constexpr int kVehicles = 60, kWheeled = 20, kBullets = 40;

// Members are initialised in the order declared: the engine must exist before `physics` is added
// to it, and the vectors before the constructor body fills them.
struct City {
  Engine engine;
  PhysicsWorld& physics = engine.addSystem(std::make_unique<PhysicsWorld>());
  std::vector<WheelCollider*> wheels;
  std::vector<RigidBody*> bullets;
  int step = 0;

  City() {
    World::BuildScope scope(engine.world());
    GameObject& city = engine.world().create("city");
    GameObject& ground = engine.world().create("ground", &city.transform());
    // The slab is 1 thick and centred at -0.5, so its top lies at y = 0; its side of 280 about 120
    // runs from -20 to 260.
    ground.transform().setLocalPosition({kGrid * kSpacing / 2, -0.5f, kGrid * kSpacing / 2});
    ground.addComponent<BoxCollider>().setSize({kGrid * kSpacing + 40, 1, kGrid * kSpacing + 40});
    for (int i = 0; i < kGrid * kGrid; ++i) {
      GameObject& block = engine.world().create("block", &city.transform());
      // Block 45 is column 5, row 2: x = 60, z = 24. Centred at 4 and 8 high, it stands on the
      // ground, and 6 of width in a pitch of 12 leaves streets 6 wide.
      block.transform().setLocalPosition({(i % kGrid) * kSpacing, 4, (i / kGrid) * kSpacing});
      block.addComponent<BoxCollider>().setSize({6, 8, 6});
    }
    for (int v = 0; v < kVehicles; ++v) vehicle(v);
    for (int b = 0; b < kBullets; ++b) bullet(b);
  }

  void vehicle(int v) {
    // Along the streets between the block rows.
    Vec3 at{(v % 10) * kSpacing + 2, v < kWheeled ? 1.0f : 0.5f, (v / 10) * kSpacing + kSpacing / 2};
    GameObject& car = engine.world().create("car");
    car.transform().setPosition(at);
    auto& body = car.addComponent<RigidBody>();
    body.setMass(1000);
    car.addComponent<BoxCollider>().setSize({2, 1, 4});
    // The first 20 cars go on to get wheels; the rest stay plain boxes, whose centre at 0.5 puts
    // their underside on the ground.
    if (v >= kWheeled) return;
    body.setCenterOfMass({0, -0.3f, 0});
    for (Vec3 w :
         {Vec3(-0.9f, -0.2f, 1.5f), Vec3(0.9f, -0.2f, 1.5f), Vec3(-0.9f, -0.2f, -1.5f), Vec3(0.9f, -0.2f, -1.5f)}) {
      GameObject& wheel = engine.world().create("wheel", &car.transform());
      wheel.transform().setLocalPosition(w);
      wheels.push_back(&wheel.addComponent<WheelCollider>());
    }
  }

  void bullet(int b) {
    GameObject& o = engine.world().create("bullet");
    auto& body = o.addComponent<RigidBody>();
    body.setMass(0.1f);
    body.setUseGravity(false);
    o.addComponent<SphereCollider>().setRadius(0.1f);
    // The body joins the list before fire() looks it up by index; b counts up from 0, so bullet b
    // sits at index b.
    bullets.push_back(&body);
    fire(b);
  }

  void fire(int b) {
    RigidBody& body = *bullets[static_cast<size_t>(b)];
    body.setPosition({(b % 10) * kSpacing + 2, 0.5f, (b / 10) * kSpacing + 2});
    body.setVelocity({0, 0, 100});
  }

  void run() {
    // Drive forward and back a second at a time; refire the bullets every 0.4 s.
    float torque = (step / 50) % 2 == 0 ? 600.0f : -600.0f;
    for (WheelCollider* w : wheels) w->setMotorTorque(torque);
    if (step % 20 == 0) {
      for (int b = 0; b < kBullets; ++b) fire(b);
    }
    // The system is stepped directly rather than through an engine frame, which keeps other frame
    // work out of the figure.
    physics.physicsStep(GameTime::kPhysicsStep);
    ++step;
  }
};

void BM_PlayStep(benchmark::State& state) {
  City city;
  // One spell forward and one back pass untimed; timing starts at step 100, with forward torque
  // and a refire.
  for (int i = 0; i < 100; ++i) city.run();
  for (auto _ : state) city.run();
  state.counters["broadphase"] = city.physics.broadphaseEntries();
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMicrosecond);

}  // namespace
