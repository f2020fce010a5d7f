#include "content/Scenes.h"

#include "Script/Startup/Startup.h"
#include "engine/core/Engine.h"

namespace content {

namespace {

void BuildStartupScene(engine::World& world) {
  world.create("Startup").addComponent<Startup>();
}

void BuildMenuScene(engine::World& world) { world.create("Menu"); }

void BuildPlayScene(engine::World& world) { world.create("City"); }

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.registerScene(0, BuildStartupScene);
  engine.registerScene(1, BuildMenuScene);
  engine.registerScene(2, BuildPlayScene);
  engine.registerScene(3, BuildPlayScene);
}

}  // namespace content
