#include "tests/support/ScriptWorld.h"

#include <memory>

#include "content/Layers.h"
#include "content/NavBodies.h"
#include "engine/audio/AudioSystem.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace test {

ScriptWorld::ScriptWorld(uint64_t seed) : engine_(seed) {
  content::SetCollisionMatrix(engine_.addSystem(std::make_unique<engine::PhysicsWorld>()));
  engine_.addSystem(std::make_unique<engine::NavMeshSystem>());
  content::DriveAgentBodies();
  engine_.addSystem(engine::AudioSystem::Null());
  engine_.addSystem(std::make_unique<engine::UiSystem>());
  engine_.addSystem(engine::RenderSystem::createNull());
}

void ScriptWorld::runSeconds(double seconds) {
  double end = engine_.time().frameTime + seconds - 1e-9;
  while (engine_.time().frameTime < end) engine_.frame(kFrame);
}

engine::GameObject& ScriptWorld::staticBox(engine::Vec3 center, engine::Vec3 size, int layer) {
  engine::GameObject& box = world().create("static box");
  box.setLayer(layer);
  box.transform().setPosition(center);
  box.addComponent<engine::BoxCollider>().setSize(size);
  return box;
}

void ScriptWorld::flatNavMesh(float size) {
  float h = size / 2.0f;
  auto& nav = engine::NavMeshSystem::get();
  nav.addWalkableGeometry({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 1, 2, 0, 2, 3});
  nav.bake();
}

}  // namespace test
