#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What a scene starts from is taken between the old scene's end and the new one's first object:
// the layers hear of it then, with the index of the scene to come.
TEST(Scenes, TheLayersHearOfASceneAfterTheOldOneIsGoneAndBeforeTheNewOneIsBuilt) {
  struct Listener : engine::System {
    std::vector<std::string> heard;
    void sceneLoading(int index) override {
      const bool oldGone = !engine::Objects::Find("title");
      const bool newThere = engine::Objects::Find("menu") != nullptr;
      heard.push_back(std::to_string(index) + (oldGone ? " old gone" : " old there") +
                      (newThere ? ", new there" : ", new not yet"));
    }
  };
  Engine engine;
  auto& listener = engine.addSystem(std::make_unique<Listener>());
  engine.registerScene(0, [](engine::World& w) { w.create("title"); });
  engine.registerScene(1, [](engine::World& w) { w.create("menu"); });
  engine.loadSceneNow(0);
  engine.loadSceneNow(1);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"0 old gone, new not yet", "1 old gone, new not yet"}));
}

// A generator given another's state draws what the other draws next; a text that is no state
// leaves it as it was.
TEST(Scenes, AGeneratorTakesUpAnothersSequenceFromItsState) {
  engine::RandomGenerator played(42);
  for (int i = 0; i < 1000; ++i) played.range(0, 100);
  engine::RandomGenerator again(7);
  ASSERT_TRUE(again.setState(played.state()));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(again.range(0, 1 << 30), played.range(0, 1 << 30)) << i;
  for (const char* notAState : {"", "1 2 3", "junk"}) {
    engine::RandomGenerator kept(5), fresh(5);
    EXPECT_FALSE(kept.setState(notAState)) << notAState;
    EXPECT_EQ(kept.range(0, 1 << 30), fresh.range(0, 1 << 30)) << notAState;
  }
}
