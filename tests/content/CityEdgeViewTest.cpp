// The city's edge from the follow camera, in a window (under Xvfb in the test run): with the player's
// car at each side and corner of the city, the camera sees city, sea wall and sea, and nowhere the
// empty background behind them. SIREN_EDGE_PICTURES=DIR also writes the frames into DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Script/Camera/CameraFollow.h"
#include "Script/Manager/GamePlay.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;
// Nothing in the city is this colour, so a pixel of it is one where nothing was drawn.
constexpr engine::Vec4 kEmpty{1.0f, 0.0f, 1.0f, 1.0f};

struct Spot {
  const char* name;
  Vec3 at;
  float yaw;
};

// Along the roads and quays next to the edge; the camera looks north from behind the car.
constexpr Spot kSpots[] = {
    {"north", {0, 0, 296}, 90},          {"north-west", {-296, 0, 296}, 0},  {"north-east", {296, 0, 296}, 0},
    {"west", {-296, 0, 0}, 0},           {"east", {296, 0, 0}, 180},         {"south-west", {-296, 0, -248}, 90},
    {"south-east", {296, 0, -248}, 270}, {"pier-end", {-176, 0, -300}, 180},
};

int EmptyPixels(const std::vector<uint8_t>& rgba) {
  int empty = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i] > 240 && rgba[i + 1] < 15 && rgba[i + 2] > 240) ++empty;
  }
  return empty;
}

TEST(CityEdgeView, TheFollowCameraSeesNoEmptySpaceAtAnyEdge) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto window = engine::Window::open({kWidth, kHeight, false, "Siren City edges"});
  ASSERT_TRUE(window);
  engine::Engine engine(1);
  engine.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
  engine.prefs().setInt("LanguageSet", 1);  // no location lookup
  engine.prefs().setInt("GameType", 7);     // neither mode: nothing spawns, the car stands alone
  content::AddEngineSystems(engine, false);
  auto gl = engine::RenderSystem::createGl();
  ASSERT_TRUE(gl);
  engine.addSystem(std::move(gl));
  content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
  engine.loadSceneNow(3);
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      window->pollEvents();
      engine.frame(kFrame);
      window->swap();
    }
  };
  frames(2);
  GamePlay* game = engine.world().findComponent<GamePlay>();
  ASSERT_TRUE(game && game->player);
  engine::GameObject* camera = engine.world().findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  camera->getComponent<engine::Camera>()->setBackgroundColor(kEmpty);
  const CameraFollow* follow = camera->getComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  const char* pictures = std::getenv("SIREN_EDGE_PICTURES");
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.name);
    game->player->setPositionAndRotation(spot.at, engine::AngleAxis(spot.yaw, engine::kUp));
    camera->transform().setPosition(spot.at - follow->cameraOffset);  // where it settles behind a car at rest
    frames(10);
    window->pollEvents();
    engine.frame(kFrame);
    int width = 0, height = 0;
    const std::vector<uint8_t> rgba = engine::readFramePixels(width, height);
    window->swap();
    ASSERT_FALSE(rgba.empty());
    EXPECT_EQ(EmptyPixels(rgba), 0);
    if (pictures) {
      const std::string file = std::string("city-edge-") + spot.name + ".png";
      EXPECT_TRUE(engine::writePng((std::filesystem::path(pictures) / file).string(), width, height, rgba));
    }
  }
}

}  // namespace
