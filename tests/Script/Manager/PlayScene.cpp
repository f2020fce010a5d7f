/*
 * Builds the scene that the GamePlay tests run in and records each car created there. The
 * constructor makes the car templates and registers a builder; load stores the mode and loads the
 * scene, and only then does build read the content lists, create the objects and wire them into
 * GamePlay. The same objects are kept in the members, so a test can look at what the game changes.
 * The templates and the spawn log belong to PlayScene and outlast a reload, while the objects are
 * made anew.
 */
#include "tests/Script/Manager/PlayScene.h"

#include <cmath>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcController.h"
#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/GUI/Indicator.h"
#include "Script/GUI/MenuManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace test {

namespace {
constexpr int kScene = 2;
}

PlayScene::PlayScene(uint64_t seed, Sound sound) : world(seed, sound) {
  for (int i = 0; i < 2; ++i) playerCars.push_back(car("player" + std::to_string(i), false));
  for (int i = 0; i < 2; ++i) police.push_back(car("police" + std::to_string(i), false));
  for (int i = 0; i < 10; ++i) enemies.push_back(car("enemy" + std::to_string(i), true));
  for (int i = 0; i < 2; ++i) hardEnemies.push_back(car("hard" + std::to_string(i), true));
  // Only registers the builder, so a test can still edit the content before load. The lambda keeps
  // this, so the PlayScene must stay at its address; the class cannot be copied.
  world.engine().registerScene(kScene, [this](engine::World& w) { build(w); });
}

engine::Template PlayScene::car(const std::string& name, bool enemy) {
  // Runs for each car created from the template, with this held for the log. Tagging the object
  // with its own name is what lets count find it later.
  return {name, [this, enemy](engine::GameObject& root) {
            root.setTag(root.name());
            if (enemy) root.addComponent<EnemyCar>();
            spawns.push_back({root.name(), engine::Time::sinceSceneLoad(), root.transform().position()});
          }};
}

void PlayScene::load(int gameType) {
  // The mode reaches the game only through this stored number, so it has to be written before the
  // scene loads.
  world.engine().prefs().setInt("GameType", gameType);
  world.engine().loadSceneNow(kScene);
}

void PlayScene::start(int gameType) {
  load(gameType);
  world.run(1);
}

// The margin keeps rounding in the summed clock from adding a frame. A time already passed runs
// nothing.
void PlayScene::runUntil(double seconds) {
  while (now() < seconds - 1e-9) world.run(1);
}

// Counts cars alive now, whereas times reads the log, which also holds wrecked cars and those of
// earlier loads.
int PlayScene::count(const std::string& name) {
  std::vector<engine::GameObject*> found;
  world.world().findAllWithTag(name, found);
  return static_cast<int>(found.size());
}

std::vector<double> PlayScene::times(const std::string& name) const {
  std::vector<double> out;
  for (const Spawn& s : spawns) {
    if (s.name == name) out.push_back(s.time);
  }
  return out;
}

namespace {
engine::GameObject& Shown(engine::World& w, const char* name, bool active) {
  engine::GameObject& o = w.create(name);
  o.setActive(active);
  return o;
}

template <class T>
std::vector<const T*> Pointers(const std::vector<T>& items) {
  // The result points into the given vector. Adding or removing templates while the game holds
  // these pointers would leave them dangling, so change the lists only before a load.
  std::vector<const T*> out;
  for (const T& item : items) out.push_back(&item);
  return out;
}

// A second of a steady tone, loud enough to tell from silence in the mix.
std::shared_ptr<const engine::AudioClip> Tone(const char* name, float hz) {
  constexpr int kRate = 48000;
  std::vector<float> samples(kRate);
  for (size_t i = 0; i < samples.size(); ++i) {
    // One second at 48,000 samples. An amplitude of 0.5 gives a root mean square of about 0.35,
    // well above the loudness limit in the game-over test.
    samples[i] = 0.5f * std::sin(2.0f * engine::kPi * hz * static_cast<float>(i) / static_cast<float>(kRate));
  }
  return engine::AudioClip::fromFloat(name, std::move(samples), kRate);
}
}  // namespace

void PlayScene::build(engine::World& w) {
  engine::GameObject& controller = w.create("GameController");
  controller.setTag("GameController");
  // The points are children of the controller and are not put in any of its fields, so the
  // hierarchy is their only link to the game.
  for (engine::Vec3 p : policePoints) w.create("police point", &controller.transform()).transform().setPosition(p);
  GamePlay& g = controller.addComponent<GamePlay>();
  game_ = g;
  g.playerCars = Pointers(playerCars);
  for (const Place& place : playerPoints) {
    engine::Transform& point = w.create("player point").transform();
    point.setPosition(place.position);
    point.setRotation(engine::AngleAxis(place.yaw, engine::kUp));
    g.playerSpawnPos.emplace_back(&point);
  }
  g.sAudio = &controller.addComponent<engine::AudioSource>();
  g.GameOverSnd = Tone("game over", 330.0f);
  g.LevelupSnd = Tone("level up", 660.0f);
  g.PoliceCars = Pointers(police);
  g.EnemyCars = Pointers(enemies);
  g.EnemyCarsHard = Pointers(hardEnemies);
  // Has to come before the next line, since it sets routes.
  buildRoutes(w);
  g.enemyWaypoints = routes;
  // The chained assignment gives the game and the test the same object, here and in the similar
  // lines below.
  g.helicopter = helicopter = Shown(w, "helicopter", false);
  g.ScoreText = scoreText = w.create("score").addComponent<engine::Text>();
  g.CoinNumberText = coinText = w.create("coins").addComponent<engine::Text>();
  g.StartText = startText = Shown(w, "start", false);
  g.indicator = indicator = w.create("indicator").addComponent<Indicator>();
  // Both banners start visible, unlike the start text, so a test can see which one the mode
  // switches off.
  g.SearchAndDestroyText = searchAndDestroyText = Shown(w, "search and destroy", true);
  g.SurvivalText = survivalText = Shown(w, "survival", true);
  g.ShootingTutorial = tutorial = Shown(w, "tutorial", false);
  g.PlayerHealthBar = healthBar = w.create("health bar").addComponent<engine::Image>();
  buildMenu(w, g);
  buildCameras(w, g);
  buildTraffic(w, g);
}

void PlayScene::buildMenu(engine::World& w, GamePlay& g) {
  MenuManager& m = w.create("HUD").addComponent<MenuManager>();
  g.menu = menu = m;
  m.PlayMenu = &w.create("play menu");
  m.GameOverMenu = gameOverMenu = Shown(w, "game over menu", false);
  engine::GameObject& strip = w.create("stars");
  // The strip starts with no width, so the star image covers nothing at first.
  strip.addComponent<engine::RectTransform>().setSize({0.0f, 128.0f});
  m.StarImage = stars = strip.addComponent<engine::Image>();
}

// Both look down on the map; the second one follows a view of its own (a landmark of the scene).
void PlayScene::buildCameras(engine::World& w, GamePlay& g) {
  engine::GameObject& main = w.create("car camera");
  main.addComponent<engine::Camera>().setFieldOfView(40.0f);
  CameraFollow& follow = main.addComponent<CameraFollow>();
  // The offset points from the camera to its target: -40 puts the camera 40 above the car.
  follow.cameraOffset = {0.0f, -40.0f, 0.0f};
  follow.SmoothZome = 1.0f;
  g.carCam = carCam = follow;
  engine::GameObject& second = w.create("cop camera");
  second.transform().setPosition({0.0f, 60.0f, 0.0f});
  second.addComponent<engine::Camera>().setFieldOfView(33.0f);
  CameraFollowCop& cop = second.addComponent<CameraFollowCop>();
  cop.target = &w.create("landmark").transform();
  // Matches the camera's starting height of 60 above the landmark, so following it leaves the
  // camera in place and any move towards the car shows.
  cop.cameraOffset = {0.0f, -60.0f, 0.0f};
  cop.SmoothZome = 1.0f;
  g.copCam = copCam = cop;
}

void PlayScene::buildTraffic(engine::World& w, GamePlay& g) {
  NpcController& n = w.create("traffic").addComponent<NpcController>();
  g.npcCon = traffic = n;
  engine::GameObject& near = w.create("traffic car near");
  // Placed relative to the first start point, so the traffic moves along when a test changes it.
  // The list must not be empty, as front() needs an element.
  near.transform().setPosition(playerPoints.front().position + engine::Vec3(20.0f, 0.0f, 0.0f));
  engine::GameObject& far = w.create("traffic car far");
  far.transform().setPosition(playerPoints.front().position + engine::Vec3(400.0f, 0.0f, 0.0f));
  nearCar = near;
  farCar = far;
  n.NPCs = {&near, &far};
  // One distance for each car, in the order of NPCs; keep the two lists the same length.
  n.Distances = {100, 100};
}

// Route k runs along z = 100 × (k + 1), one point every 10 units, so a point tells its route.
void PlayScene::buildRoutes(engine::World& w) {
  EnemyWaypoints& r = w.create("enemy routes").addComponent<EnemyWaypoints>();
  routes = r;
  // Lets k pick the route's list as well as its length and its z.
  EnemyWaypoints::Route* lists[] = {&r.Targets1, &r.Targets2, &r.Targets3};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < routeLengths[k]; ++i) {
      engine::GameObject& point = w.create("route point");
      // Point 2 of route k = 1 stands at (20, 0, 200): x gives the place along the route and z the
      // route.
      point.transform().setPosition({10.0f * static_cast<float>(i), 0.0f, 100.0f * static_cast<float>(k + 1)});
      lists[k]->push_back(&point.transform());
    }
  }
}

}  // namespace test
