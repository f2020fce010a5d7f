#include "content/Scenes.h"

#include "content/SceneParts.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine, const SceneSettings& settings) {
  engine.registerScene(0, [settings](engine::World& world) { BuildTitleScene(world, settings); });
  engine.registerScene(1, [settings](engine::World& world) { BuildMenuScene(world, settings); });
  engine.registerScene(2, [](engine::World& world) { BuildPlayScene(world, 0); });
  engine.registerScene(3, [](engine::World& world) { BuildPlayScene(world, 1); });
}

}  // namespace content
