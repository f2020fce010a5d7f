/*
 * Plays the start-up scene in fresh engines and checks what it leaves in the preference store, in
 * the application settings and as the current scene. Each RunStartup call is one launch: it opens
 * the store file, runs at 60 frames a second and drops its engine on return, so only the file
 * carries state from one launch to the next.
 */
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "tests/support/TempDir.h"

using engine::Application;
using engine::Engine;

namespace {

// Runs the start-up scene for `seconds` on the given store file.
int RunStartup(const std::filesystem::path& store, float seconds) {
  Engine engine;
  engine.setPrefs(engine::SqlitePreferenceStore::Open(store));
  content::RegisterScenes(engine);
  engine.loadSceneNow(0);
  engine.run(static_cast<int>(seconds * 60), 1.0f / 60.0f);
  return engine.currentScene();
}

TEST(Startup, FirstLaunchWritesTheDefaultsAndLaterLaunchesOnlyCount) {
  test::TempDir dir;
  RunStartup(dir / "prefs.db", 0.1f);
  {
    auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
    EXPECT_EQ(store->getInt("GameOpen"), 1);
    EXPECT_EQ(store->getFloat("GameVolume"), 1.0f);
    // Differs from the default of 1, so a second launch that wrote the defaults again would be
    // caught below.
    store->setFloat("GameVolume", 0.0f);  // the player switched sound off
  }
  RunStartup(dir / "prefs.db", 0.1f);
  auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
  EXPECT_EQ(store->getInt("GameOpen"), 2);
  EXPECT_EQ(store->getFloat("GameVolume"), 0.0f);
}

TEST(Startup, KeepsTheScreenOnPacesFramesAndOpensTheMenuAfterThreeSeconds) {
  Engine engine;
  content::RegisterScenes(engine);
  engine.loadSceneNow(0);
  engine.run(177);  // 2.95 s
  EXPECT_EQ(engine.currentScene(), 0);
  EXPECT_EQ(Application::sleepTimeout(), Application::kNeverSleep);
  EXPECT_EQ(Application::vSyncCount(), 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  // 177 + 6 = 183 frames, or 3.05 s, so the scene change has to fall between the two checks.
  engine.run(6);
  EXPECT_EQ(engine.currentScene(), 1);
}

}  // namespace
