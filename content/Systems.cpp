/*
 * Assembles the engine's systems for the game and passes touches on to the interface. Physics,
 * navigation, audio, interface and ad card are added in both modes; running headless changes the
 * audio device and what is added last. PointerFeed finds the interface through UiSystem::current()
 * each frame instead of holding a pointer to it.
 */
#include "content/Systems.h"

#include "Script/Manager/GraphicsQuality.h"
#include "content/AdCard.h"
#include "content/Layers.h"
#include "content/NavBodies.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace content {

namespace {

// Everything except Began and Moved counts as a release, Stationary included, so callers must
// filter out resting fingers first.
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
    // The size is set before the touches, so they are fed against this frame's screen.
    ui->setScreenSize({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      engine::Touch touch = engine::Input::touch(i);
      // Without this skip, a finger held still on a button would be reported as lifted.
      if (touch.phase == engine::TouchPhase::Stationary) continue;
      ui->feedPointer(touch.fingerId, touch.position, PhaseOf(touch.phase));
    }
  }
};

}  // namespace

void AddEngineSystems(engine::Engine& engine, bool headless) {
  auto physics = std::make_unique<engine::PhysicsWorld>();
  // Must come before the move below, which leaves `physics` empty.
  SetCollisionMatrix(*physics);
  engine.addSystem(std::move(physics));
  engine.addSystem(std::make_unique<engine::NavMeshSystem>());
  DriveAgentBodies();
  engine.addSystem(headless ? engine::AudioSystem::Null() : engine::AudioSystem::Device());
  engine.addSystem(std::make_unique<engine::UiSystem>());
  engine.addSystem(std::make_unique<PointerFeed>());
  engine.addSystem(std::make_unique<AdCard>());
  if (headless) {
    engine.addSystem(engine::RenderSystem::createNull());
  } else {
    engine.addSystem(std::make_unique<GraphicsQuality>());
  }
}

}  // namespace content
