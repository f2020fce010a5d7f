#include "tests/Script/Manager/PlayScene.h"

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/GUI/Indicator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace test {

namespace {
constexpr int kScene = 2;
}

PlayScene::PlayScene(uint64_t seed) : world(seed) {
  for (int i = 0; i < 2; ++i) playerCars.push_back(car("player" + std::to_string(i), false));
  for (int i = 0; i < 2; ++i) police.push_back(car("police" + std::to_string(i), false));
  for (int i = 0; i < 10; ++i) enemies.push_back(car("enemy" + std::to_string(i), true));
  for (int i = 0; i < 2; ++i) hardEnemies.push_back(car("hard" + std::to_string(i), true));
  world.engine().registerScene(kScene, [this](engine::World& w) { build(w); });
}

engine::Template PlayScene::car(const std::string& name, bool enemy) {
  return {name, [this, enemy](engine::GameObject& root) {
            root.setTag(root.name());
            if (enemy) root.addComponent<EnemyCar>();
            spawns.push_back({root.name(), engine::Time::sinceSceneLoad(), root.transform().position()});
          }};
}

void PlayScene::load(int gameType) {
  world.engine().prefs().setInt("GameType", gameType);
  world.engine().loadSceneNow(kScene);
}

void PlayScene::start(int gameType) {
  load(gameType);
  world.run(1);
}

void PlayScene::runUntil(double seconds) {
  while (now() < seconds - 1e-9) world.run(1);
}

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
  std::vector<const T*> out;
  for (const T& item : items) out.push_back(&item);
  return out;
}
}  // namespace

void PlayScene::build(engine::World& w) {
  engine::GameObject& controller = w.create("GameController");
  controller.setTag("GameController");
  for (engine::Vec3 p : policePoints) w.create("police point", &controller.transform()).transform().setPosition(p);
  GamePlay& g = controller.addComponent<GamePlay>();
  game_ = g;
  g.playerCars = Pointers(playerCars);
  g.playerSpawnPos = {&w.create("player point").transform()};
  g.PoliceCars = Pointers(police);
  g.EnemyCars = Pointers(enemies);
  g.EnemyCarsHard = Pointers(hardEnemies);
  buildRoutes(w);
  g.enemyWaypoints = routes;
  g.helicopter = helicopter = Shown(w, "helicopter", false);
  g.ScoreText = scoreText = w.create("score").addComponent<engine::Text>();
  g.CoinNumberText = coinText = w.create("coins").addComponent<engine::Text>();
  g.StartText = startText = Shown(w, "start", false);
  g.indicator = indicator = w.create("indicator").addComponent<Indicator>();
  g.SearchAndDestroyText = searchAndDestroyText = Shown(w, "search and destroy", true);
  g.SurvivalText = survivalText = Shown(w, "survival", true);
  g.ShootingTutorial = tutorial = Shown(w, "tutorial", false);
}

// Route k runs along z = 100 × (k + 1), one point every 10 units, so a point tells its route.
void PlayScene::buildRoutes(engine::World& w) {
  EnemyWaypoints& r = w.create("enemy routes").addComponent<EnemyWaypoints>();
  routes = r;
  EnemyWaypoints::Route* lists[] = {&r.Targets1, &r.Targets2, &r.Targets3};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < routeLengths[k]; ++i) {
      engine::GameObject& point = w.create("route point");
      point.transform().setPosition({10.0f * static_cast<float>(i), 0.0f, 100.0f * static_cast<float>(k + 1)});
      lists[k]->push_back(&point.transform());
    }
  }
}

}  // namespace test
