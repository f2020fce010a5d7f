#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
  Engine engine;
  engine.registerScene(0, [](engine::World& w) { w.create("title"); });
  engine.registerScene(1, [](engine::World& w) { w.create("menu"); });
  engine.loadSceneNow(0);
  Ref<GameObject> title(engine.world().findByName("title"));
  GameObject& manager = engine.world().create("Language");
  engine.world().keepAcrossLoads(manager);
  Ref<GameObject> kept(manager);
  engine.run(30, 1.0f / 60.0f);
  EXPECT_NEAR(engine.time().sinceSceneLoad, 0.5, 1e-6);

  engine::Scenes::Load(1);
  EXPECT_TRUE(title) << "the old scene lives until the end of the frame";
  engine.frame(1.0f / 60.0f);
  EXPECT_FALSE(title);
  EXPECT_TRUE(kept);
  EXPECT_NE(engine.world().findByName("menu"), nullptr);
  EXPECT_EQ(engine.currentScene(), 1);
  EXPECT_EQ(engine.time().sinceSceneLoad, 0.0);
}

}  // namespace
