// The play screen of the real scene: in windows of every shape its panels, sticks and the
// helicopter's view lie inside the window and clear of each other, and the enemy arrow, wherever
// the enemy is, keeps clear of them all, also after a resize; the helicopter's view shows the
// player's car from above in its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Script/Camera/CameraInset.h"
#include "Script/GUI/Indicator.h"
#include "Script/Manager/GamePlay.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

struct PlayScreen : ::testing::Test {
  PlayScreen() {
    content::AddEngineSystems(engine, true);
    content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
    engine.prefs().setInt(kKeyLanguageSet, 1);  // no location lookup
    engine.prefs().setInt(kKeyGameType, 1);     // Survival marks no enemy of its own
    engine.loadSceneNow(kSceneSurvival);
    engine.run(2);
  }
  ~PlayScreen() override { engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  // Marks an enemy far off in each direction round the player's car in turn and checks where the
  // arrow lands in the window of that size.
  void arrowAllRound(int width, int height) {
    engine::Screen::setSize(width, height);
    engine.run(1);
    Indicator* indicator = engine.world().findComponent<Indicator>();
    engine::GameObject* player = engine.world().findWithTag(kTagPlayer);
    ASSERT_TRUE(indicator && player);
    engine::GameObject& enemy = engine.world().create("MarkedEnemy");
    indicator->target = &enemy.transform();
    indicator->active = true;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const Rect window{{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
    std::vector<std::pair<const char*, Rect>> pieces;
    for (const char* name :
         {"Status", "Medals", "ScoreBox", "PauseButton", "HelicopterView", "MoveStick", "ShootStick"}) {
      engine::GameObject* piece = engine.world().findByName(name);
      ASSERT_TRUE(piece && piece->activeInHierarchy()) << name;
      const Rect r = piece->getComponent<engine::RectTransform>()->worldRect();
      EXPECT_TRUE(window.contains(r.min) && window.contains(r.max())) << size << ": " << name << " inside the window";
      for (const auto& [other, place] : pieces)
        EXPECT_FALSE(Overlap(r, place)) << size << ": " << name << " on " << other;
      pieces.emplace_back(name, r);
    }
    for (int degrees = 0; degrees < 360; degrees += 6) {
      const float a = static_cast<float>(degrees) * engine::kDeg2Rad;
      enemy.transform().setPosition(player->transform().position() +
                                    engine::Vec3(std::sin(a), 0, std::cos(a)) * 400.0f);
      engine.run(1);
      ASSERT_TRUE(indicator->IndicatorImage->enabled()) << size << " at " << degrees;
      const Rect arrow = indicator->IndicatorTransform->worldRect();
      EXPECT_TRUE(window.contains(arrow.min) && window.contains(arrow.max())) << size << " at " << degrees;
      for (const auto& [name, place] : pieces) {
        EXPECT_FALSE(Overlap(arrow, place)) << size << ": the arrow toward " << degrees << " degrees lies on " << name;
      }
    }
    engine.world().destroy(enemy);
  }

  engine::Engine engine;
};

TEST_F(PlayScreen, TheEnemyArrowKeepsClearOfThePanelsSticksAndHelicopterViewInEveryWindow) {
  GamePlay* game = engine.world().findComponent<GamePlay>();
  ASSERT_TRUE(game && game->helicopter);
  game->helicopter->setActive(true);  // its view is one of the pieces from level 3
  // One game, its window resized from each shape to the next.
  for (auto [width, height] : {std::pair{640, 480}, {1280, 720}, {1920, 1080}, {720, 1280}, {1280, 720}}) {
    arrowAllRound(width, height);
  }
}

TEST_F(PlayScreen, TheHelicoptersViewLooksDownOnThePlayersCarInsideItsFrame) {
  GamePlay* game = engine.world().findComponent<GamePlay>();
  engine::GameObject* player = engine.world().findWithTag(kTagPlayer);
  engine::GameObject* camera = engine.world().findByName("HelicopterCamera");
  ASSERT_TRUE(game && game->helicopter && player && camera && camera->getComponent<CameraInset>());
  engine::GameObject* frame = camera->getComponent<CameraInset>()->Frame.get();
  engine::Camera* lens = camera->getComponent<engine::Camera>();
  ASSERT_TRUE(frame && lens);
  EXPECT_FALSE(frame->activeInHierarchy()) << "no frame before the helicopter joins";
  EXPECT_FALSE(lens->enabled());

  game->helicopter->setActive(true);
  engine.run(30);
  ASSERT_TRUE(frame->activeInHierarchy());
  ASSERT_TRUE(lens->isActiveAndEnabled());
  const Rect picture =
      engine.world().findByName("HelicopterPicture")->getComponent<engine::RectTransform>()->worldRect();
  const engine::Vec4 drawn = lens->pixelRect();
  EXPECT_NEAR(drawn.x, picture.min.x, 0.5f);
  EXPECT_NEAR(drawn.y, picture.min.y, 0.5f);
  EXPECT_NEAR(drawn.z, picture.size.x, 0.5f);
  EXPECT_NEAR(drawn.w, picture.size.y, 0.5f);
  const engine::Vec3 car = lens->worldToScreenPoint(player->transform().position());
  EXPECT_GT(car.z, 0.0f);
  EXPECT_NEAR(car.x, picture.center().x, picture.size.x * 0.1f) << "the car in the middle of the view";
  EXPECT_NEAR(car.y, picture.center().y, picture.size.y * 0.1f);
  EXPECT_LT(camera->transform().forward().y, -0.9f) << "looking down from above";
}

}  // namespace
