// The four scenes, built for real on the headless engine: what each holds, a smoke run of both play
// scenes, and the routes against the baked navigation mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcController.h"
#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/Indicator.h"
#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Language/Language.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Scene/Waypoint.h"
#include "Script/Startup/Startup.h"
#include "content/City.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;

// Each test gets a new fixture, and so its own engine, with the title scene loaded and two frames
// run. The LanguageSet pref has to be written before that load, because the start-up would
// otherwise look up the location. Tests that need another scene load it over this one.
struct Game : ::testing::Test {
  Game() {
    content::AddEngineSystems(engine, true);
    content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
    engine.prefs().setInt("LanguageSet", 1);  // no location lookup
    engine.loadSceneNow(0);
    engine.run(2);
  }
  // Takes the scene index of a play scene, 2 or 3, and derives the mode from it: scene 2 stores
  // GameType 0, scene 3 stores 1. The pref is written before the load so that the scene already
  // finds its mode while it is being set up.
  void open(int scene) {
    engine.prefs().setInt("GameType", scene - 2);
    engine.loadSceneNow(scene);
    engine.run(2);
  }
  // Gathers the components of one type from below the three named roots. A root that the current
  // scene lacks is skipped, so the same call works in any scene.
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    for (const char* name : {"GamePlay", "HUD", "MenuCanvas"}) {
      if (GameObject* root = engine.world().findByName(name)) root->getComponentsInChildren<T>(out, true);
    }
    return out;
  }
  engine::Engine engine;
};

TEST_F(Game, TitleSceneHoldsTheKeptManagersBeforeAnyMenu) {
  EXPECT_NE(engine.world().findComponent<Startup>(), nullptr);
  ASSERT_NE(engine::Objects::FindWithTag("Language"), nullptr);
  EXPECT_NE(engine::Objects::FindWithTag("Language")->getComponent<Language>(), nullptr);
  EXPECT_TRUE(Language::Instant);
  EXPECT_TRUE(AdManager::Instant);
  EXPECT_TRUE(AnalyticsManager::Instant);
  // At 60 frames a second, 200 frames are about 3.3 s, just enough for the title to move on to
  // scene 1 by itself.
  engine.run(200);  // past the 3 s start-up
  EXPECT_EQ(engine.currentScene(), 1);
  // Checked again after the scene change, because the managers are made in the title scene and
  // must outlive it.
  EXPECT_TRUE(Language::Instant && AdManager::Instant && AnalyticsManager::Instant);
}

TEST_F(Game, MenuHoldsTheGarageAndItsPanels) {
  engine.loadSceneNow(1);
  engine.run(2);
  auto* menu = engine.world().findComponent<MainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(menu->CharacterLimit, 0);
  EXPECT_EQ(menu->CharacterSpace, 10);
  // Players, settings, names and prices are parallel lists in which one index means one car. A car
  // added to one of them has to be added to the others and counted in CharacterLimit.
  EXPECT_EQ(menu->Players.size(), static_cast<size_t>(menu->CharacterLimit));
  EXPECT_EQ(menu->PlayersCarSetting.size(), menu->Players.size());
  EXPECT_EQ(menu->PlayersNames.size(), menu->Players.size());
  EXPECT_EQ(menu->PlayersPrices.size(), menu->Players.size());
  for (auto& car : menu->PlayersCarSetting) EXPECT_TRUE(car);
  for (auto* panel : {&menu->MenuTransform, &menu->ModeSelectMenu, &menu->SettingMenu}) ASSERT_TRUE(*panel);
  EXPECT_TRUE(menu->TransformAnimator);
  EXPECT_TRUE(menu->ModeSelectAnimator);
  ASSERT_EQ(menu->LanguageBtns.size(), 12u);
  // An enabled outline marks the chosen language, so exactly one of the twelve may be lit. A
  // button without an outline counts as unlit.
  int lit = 0;
  for (auto& outline : menu->LanguageBtns) lit += outline && outline->enabled();
  EXPECT_EQ(lit, 1);
  EXPECT_TRUE(menu->VoiceBTN);
}

// The rate button opens a page the build was given; without one for the platform there is none.
TEST_F(Game, TheRateButtonIsThereOnlyWithAPageToOpen) {
  engine.loadSceneNow(1);
  engine.run(2);
  EXPECT_EQ(engine.world().findByName("RateButton"), nullptr) << "these tests give no page";
  ASSERT_NE(engine.world().findByName("VideoButton"), nullptr);
  // Kept as a plain number because the objects of this scene are gone once the menu is loaded
  // again below.
  const float videoTop =
      engine.world().findByName("VideoButton")->getComponent<engine::RectTransform>()->worldRect().max().y;
  // Registering again only changes how scenes are built from now on; the menu has to be reloaded
  // before the button can appear.
  content::RegisterScenes(engine,
                          {.locationUrl = "http://127.0.0.1:9", .projectPageUrl = "https://siren-city.example/"});
  engine.loadSceneNow(1);
  engine.run(2);
  auto* menu = engine.world().findComponent<MainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ProjectPageURL, "https://siren-city.example/");
  ASSERT_NE(engine.world().findByName("RateButton"), nullptr);
  // World y grows upwards, so a smaller top edge means that the button has moved down.
  EXPECT_LT(engine.world().findByName("VideoButton")->getComponent<engine::RectTransform>()->worldRect().max().y,
            videoTop)
      << "the buttons below it move down to make room";
}

TEST_F(Game, BothPlayScenesHoldWhatAGameNeeds) {
  for (int scene : {2, 3}) {
    SCOPED_TRACE(scene);
    open(scene);
    std::vector<GameObject*> controllers;
    engine::Objects::FindAllWithTag("GameController", controllers);
    // Asserted and not just expected, since the lines below take the first element.
    ASSERT_EQ(controllers.size(), 1u);
    auto* game = controllers[0]->getComponent<GamePlay>();
    ASSERT_NE(game, nullptr);
    EXPECT_GE(controllers[0]->transform().childCount(), 12u);
    EXPECT_GE(game->playerSpawnPos.size(), 4u);
    EXPECT_FALSE(game->playerCars.empty());
    EXPECT_TRUE(game->player);
    EXPECT_TRUE(game->menu && game->carCam && game->copCam && game->npcCon && game->indicator);
    ASSERT_TRUE(game->helicopter);
    // The helicopter is part of the scene from the start but stays switched off until the game
    // brings it in.
    EXPECT_FALSE(game->helicopter->activeSelf());
    ASSERT_TRUE(game->enemyWaypoints);
    // Routes are asked for by index, 0 to 2, and each must have at least one point to drive to.
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(game->enemyWaypoints->RouteOf(r).empty());
    EXPECT_EQ(all<MenuManager>().size(), 1u);
    EXPECT_NE(engine.world().findComponent<CameraFollow>(), nullptr);
    EXPECT_NE(engine::Objects::FindWithTag("MoveStick"), nullptr);
    EXPECT_NE(engine::Objects::FindWithTag("ShootStick"), nullptr);
    // Both sticks use the same component; AutoShoot is what tells them apart, so it must be off
    // for moving and on for shooting.
    EXPECT_FALSE(engine::Objects::FindWithTag("MoveStick")->getComponent<MyJoystick>()->AutoShoot);
    EXPECT_TRUE(engine::Objects::FindWithTag("ShootStick")->getComponent<MyJoystick>()->AutoShoot);
    auto* traffic = engine.world().findComponent<NpcController>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_GE(traffic->NPCs.size(), 20u);
    // One distance is kept for each traffic car, under the same index.
    EXPECT_EQ(traffic->Distances.size(), traffic->NPCs.size());
    EXPECT_NE(engine.world().findComponent<Waypoint>(), nullptr);
  }
}

TEST_F(Game, PlayScenesRunSixHundredFrames) {
  for (int scene : {2, 3}) {
    SCOPED_TRACE(scene);
    open(scene);
    // 600 frames are about 10 s at 60 frames a second. The recorded time only has to pass 8 s,
    // which leaves room for the set-up at the start, and the scene index shows that nothing has
    // left the game meanwhile.
    engine.run(600);
    EXPECT_EQ(engine.currentScene(), scene);
    EXPECT_GE(GamePlay::Level, 1);
    EXPECT_GT(GamePlay::TimeRecord, 8.0f);
  }
}

// The static city is a body of boxes per 64-unit square of ground it covers, and one of ramp wedges.
TEST_F(Game, TheStaticCityCostsABodyPerSquareOfGround) {
  const content::CityLayout& city = content::City();
  // The bounds start inside out so that the first box sets both corners. The y of these 2D vectors
  // holds the world's z.
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const content::Box& box : city.colliders) {
    lo = glm::min(lo, engine::Vec2(box.center.x, box.center.z));
    hi = glm::max(hi, engine::Vec2(box.center.x, box.center.z));
  }
  // Counts the 64-unit squares touched between two coordinates, both ends included. From -70 to
  // 130 the squares run from -2 to 2, which makes 5. Rounding down matters for negative values: a
  // plain cast would put -10 and 10 into the same square.
  auto squares = [](float a, float b) { return static_cast<int>(std::floor(b / 64.0f) - std::floor(a / 64.0f)) + 1; };
  // The loaded scene may have bodies of its own, so only the increase caused by BuildCity() is
  // counted.
  const int before = engine::PhysicsWorld::get().broadphaseEntries();
  content::BuildCity(engine.world(), city);
  engine.run(1);
  const int entries = engine::PhysicsWorld::get().broadphaseEntries() - before;
  // The product covers the whole rectangle around the boxes, empty squares included, so it is an
  // upper limit. The 1 added is the body of the ramps.
  EXPECT_LE(entries, squares(lo.x, hi.x) * squares(lo.y, hi.y) + 1);
  EXPECT_LT(entries, static_cast<int>(city.colliders.size())) << "fewer bodies than boxes";
}

TEST_F(Game, EveryRoutePointLiesOnTheNavigationMesh) {
  const content::CityLayout& city = content::City();
  // The mesh is baked from the layout alone, so this test needs no play scene.
  content::BakeCityNavMesh(city);
  auto& nav = engine::NavMeshSystem::get();
  ASSERT_TRUE(nav.hasMesh());
  // The mesh is searched within 2 units of the point, and the hit must then lie less than 1.5
  // units away on the ground plane. Height is left out of that second test: for a point at (10, 0,
  // 5) a hit at (11, 1, 5) is 1 unit off and passes. Finding nothing counts as off the mesh.
  auto onMesh = [&](engine::Vec3 p) {
    auto nearest = nav.findNearest(p, 2.0f);
    return nearest && engine::Distance({nearest->x, 0, nearest->z}, {p.x, 0, p.z}) < 1.5f;
  };
  for (const auto& route : city.traffic) {
    for (const auto& point : route.points)
      EXPECT_TRUE(onMesh(point.position)) << point.position.x << "," << point.position.z;
  }
  for (const auto& route : city.enemyRoutes) {
    for (const auto& point : route) EXPECT_TRUE(onMesh(point.position)) << point.position.x << "," << point.position.z;
  }
  for (const auto& spawn : city.policeSpawns) EXPECT_TRUE(onMesh(spawn.position));
}

}  // namespace
