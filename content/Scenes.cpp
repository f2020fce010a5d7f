#include "content/Scenes.h"

#include "Script/SceneIndex.h"
#include "content/SceneParts.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine, const SceneSettings& settings) {
  engine.registerScene(kSceneStartup, [settings](engine::World& world) { BuildTitleScene(world, settings); });
  engine.registerScene(kSceneMenu, [settings](engine::World& world) { BuildMenuScene(world, settings); });
  engine.registerScene(kSceneSearchAndDestroy, [](engine::World& world) { BuildPlayScene(world, 0); });
  engine.registerScene(kSceneSurvival, [](engine::World& world) { BuildPlayScene(world, 1); });
}

}  // namespace content
