#include "content/Systems.h"

#include "content/AdCard.h"
#include "content/Layers.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace content {

namespace {

// Navigation agents on cars steer the car's body, so contacts see the speed they really drive at.
class RigidBodyDriver : public engine::NavBodyDriver {
 public:
  explicit RigidBodyDriver(engine::RigidBody& body) : body_(&body) {}
  engine::Vec3 position() const override { return body_ ? body_->position() : engine::Vec3(0.0f); }
  engine::Quat rotation() const override { return body_ ? body_->rotation() : engine::Quat(1, 0, 0, 0); }
  engine::Vec3 velocity() const override { return body_ ? body_->velocity() : engine::Vec3(0.0f); }
  void setVelocity(engine::Vec3 velocity) override {
    if (body_) body_->setVelocity(velocity);
  }
  // Yaw turns clockwise seen from above, which is a positive turn about +y in this world.
  void setYawRate(float degreesPerSecond) override {
    if (!body_) return;
    engine::Vec3 spin = body_->angularVelocity();
    body_->setAngularVelocity({spin.x, degreesPerSecond * engine::kDeg2Rad, spin.z});
  }

 private:
  engine::Ref<engine::RigidBody> body_;
};

std::unique_ptr<engine::NavBodyDriver> DriverFor(engine::GameObject& object) {
  engine::RigidBody* body = object.getComponent<engine::RigidBody>();
  if (!body) return nullptr;
  return std::make_unique<RigidBodyDriver>(*body);
}

engine::PointerPhase PhaseOf(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began: return engine::PointerPhase::Down;
    case engine::TouchPhase::Moved: return engine::PointerPhase::Move;
    default: return engine::PointerPhase::Up;
  }
}

// Hands the fingers (the mouse is finger 0) to the interface and keeps the canvases fitted to the
// screen. It runs in the unscaled phase, so an ad card that suspends the game still gets its taps.
class PointerFeed : public engine::System {
 public:
  void unscaledFrame(float) override {
    engine::UiSystem* ui = engine::UiSystem::current();
    if (!ui) return;
    ui->setScreenSize({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      engine::Touch touch = engine::Input::touch(i);
      if (touch.phase == engine::TouchPhase::Stationary) continue;
      ui->feedPointer(touch.fingerId, touch.position, PhaseOf(touch.phase));
    }
  }
};

}  // namespace

void AddEngineSystems(engine::Engine& engine, bool headless) {
  auto physics = std::make_unique<engine::PhysicsWorld>();
  SetCollisionMatrix(*physics);
  engine.addSystem(std::move(physics));
  engine.addSystem(std::make_unique<engine::NavMeshSystem>());
  engine::NavAgent::setBodyDriverFactory(DriverFor);
  engine.addSystem(headless ? engine::AudioSystem::Null() : engine::AudioSystem::Device());
  engine.addSystem(std::make_unique<engine::UiSystem>());
  engine.addSystem(std::make_unique<PointerFeed>());
  engine.addSystem(std::make_unique<AdCard>());
  if (headless) engine.addSystem(engine::RenderSystem::createNull());
}

}  // namespace content
