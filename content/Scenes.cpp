/*
 * Ties each scene index to the function that fills a world for it; both play scenes share one
 * builder and differ in the game type.
 */
#include "content/Scenes.h"

#include "Script/SceneIndex.h"
#include "content/SceneParts.h"
#include "engine/core/Engine.h"

namespace content {

SceneSettings SceneSettings::FromBuild() {
  return {.rateUrlAndroid = SIREN_RATE_URL_ANDROID,
          .rateUrlIos = SIREN_RATE_URL_IOS,
          .projectPageUrl = SIREN_PROJECT_PAGE_URL};
}

void RegisterScenes(engine::Engine& engine, const SceneSettings& settings) {
  // Captured by copy: the default `settings` is a temporary, gone before the scene is built.
  engine.registerScene(kSceneStartup, [settings](engine::World& world) { BuildTitleScene(world, settings); });
  engine.registerScene(kSceneMenu, [settings](engine::World& world) { BuildMenuScene(world, settings); });
  engine.registerScene(kSceneSearchAndDestroy, [](engine::World& world) { BuildPlayScene(world, 0); });
  engine.registerScene(kSceneSurvival, [](engine::World& world) { BuildPlayScene(world, 1); });
}

}  // namespace content
