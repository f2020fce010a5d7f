#include "content/Scenes.h"

#include "Script/Startup/Startup.h"
#include "engine/core/Engine.h"

namespace content {

namespace {

// The language object lives here, the first scene, so it exists before any label is created, and
// it stays across every later load.
void BuildStartupScene(engine::World& world, const SceneSettings& settings) {
  world.create("Startup").addComponent<Startup>();
  engine::GameObject& language = world.create("Language");
  language.setTag("Language");
  language.addComponent<Language>().locationUrl = settings.locationUrl;
}

void BuildMenuScene(engine::World& world) { world.create("Menu"); }

void BuildPlayScene(engine::World& world) { world.create("City"); }

}  // namespace

void RegisterScenes(engine::Engine& engine, const SceneSettings& settings) {
  engine.registerScene(0, [settings](engine::World& world) { BuildStartupScene(world, settings); });
  engine.registerScene(1, BuildMenuScene);
  engine.registerScene(2, BuildPlayScene);
  engine.registerScene(3, BuildPlayScene);
}

}  // namespace content
