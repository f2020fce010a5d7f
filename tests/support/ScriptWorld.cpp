/*
 * Builds the engine with its systems in a fixed order, the physics world first, and offers helpers
 * that advance it frame by frame or put simple ground into it. The audio system's pointer is kept
 * for listen() and hears(), while the engine holds the system itself.
 */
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

ScriptWorld::ScriptWorld(uint64_t seed, Sound sound) : engine_(seed) {
  content::SetCollisionMatrix(engine_.addSystem(std::make_unique<engine::PhysicsWorld>()));
  engine_.addSystem(std::make_unique<engine::NavMeshSystem>());
  content::DriveAgentBodies();
  audio_ = &engine_.addSystem(sound == Sound::Mixed ? engine::AudioSystem::Loopback() : engine::AudioSystem::Null());
  engine_.addSystem(std::make_unique<engine::UiSystem>());
  engine_.addSystem(engine::RenderSystem::createNull());
}

void ScriptWorld::runSeconds(double seconds) {
  // The tiny slack keeps a rounding shortfall in the summed frame times from costing one more
  // frame.
  double end = engine_.time().frameTime + seconds - 1e-9;
  while (engine_.time().frameTime < end) engine_.frame(kFrame);
}

std::vector<float> ScriptWorld::listen(int count) {
  constexpr size_t kFrameSamples = engine::AudioSystem::kLoopbackRate / 60;
  std::vector<float> stereo(2 * kFrameSamples);
  std::vector<float> left;
  left.reserve(static_cast<size_t>(count) * kFrameSamples);
  for (int i = 0; i < count; ++i) {
    engine_.frame(kFrame);
    audio_->render(stereo);
    // Samples are interleaved left, right, left, right, so the even places are the left channel.
    for (size_t k = 0; k < kFrameSamples; ++k) left.push_back(stereo[2 * k]);
  }
  return left;
}

bool ScriptWorld::hears() const { return audio_->hasSound(); }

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
  // Two triangles share the diagonal from corner 0 to corner 2, at height 0; a size of 10 puts the
  // corners at -5 and 5.
  nav.addWalkableGeometry({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 1, 2, 0, 2, 3});
  nav.bake();
}

}  // namespace test
