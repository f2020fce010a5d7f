#pragma once
// A play scene built by hand around the game controller: its police spawn points, the places the
// player's car may start from, the labels, banners, health bar and in-game menu it drives, its
// sound source, the two follow cameras, the traffic controller with a car near the start and one
// far away, the helicopter, three enemy routes and cars that are bare objects tagged with their
// template's name, each creation logged with its time.
#include <array>
#include <string>
#include <vector>

#include "Script/Manager/GamePlay.h"
#include "engine/core/Template.h"
#include "tests/support/ScriptWorld.h"

class CameraFollow;
class CameraFollowCop;
class EnemyWaypoints;
class Indicator;
class MenuManager;
class NpcController;
namespace engine {
class Camera;
class Image;
class Text;
}  // namespace engine

namespace test {

inline constexpr int kSearchAndDestroy = 0;
inline constexpr int kSurvival = 1;

class PlayScene {
 public:
  struct Spawn {
    std::string name;
    double time;  // since the scene was loaded
    engine::Vec3 position;
  };

  explicit PlayScene(uint64_t seed = 1, Sound sound = Sound::Silent);
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

  /// Loads the scene (again): a new game in the given mode. Edit the content below before.
  void load(int gameType);
  /// Runs the first frame, in which the controller sets up and places the player's car.
  void start(int gameType);
  /// Frames until `seconds` since the scene was loaded.
  void runUntil(double seconds);
  double now() { return world.engine().time().sinceSceneLoad; }
  GamePlay& game() { return *game_; }
  /// Live objects created from the template with this name.
  int count(const std::string& name);
  /// The creation times of the template with this name, in order.
  std::vector<double> times(const std::string& name) const;

  ScriptWorld world;
  // Content, read by `load`.
  std::vector<engine::Vec3> policePoints{{40, 0, 0}, {0, 0, 50}};
  struct Place {
    engine::Vec3 position;
    float yaw;
  };
  std::vector<Place> playerPoints{{{0, 0, 0}, 0.0f}};
  std::array<int, 3> routeLengths{2, 3, 5};
  std::vector<engine::Template> playerCars;
  std::vector<engine::Template> police;
  std::vector<engine::Template> enemies;
  std::vector<engine::Template> hardEnemies;
  // Every car created so far, in order.
  std::vector<Spawn> spawns;

  // Objects of the loaded scene.
  engine::Ref<engine::GameObject> startText;
  engine::Ref<engine::GameObject> searchAndDestroyText;
  engine::Ref<engine::GameObject> survivalText;
  engine::Ref<engine::GameObject> tutorial;
  engine::Ref<engine::GameObject> helicopter;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Image> healthBar;
  engine::Ref<MenuManager> menu;
  engine::Ref<engine::GameObject> gameOverMenu;
  engine::Ref<engine::Image> stars;
  engine::Ref<CameraFollow> carCam;
  engine::Ref<CameraFollowCop> copCam;
  engine::Ref<NpcController> traffic;
  engine::Ref<engine::GameObject> nearCar;  // beside the first start point
  engine::Ref<engine::GameObject> farCar;
  engine::Ref<EnemyWaypoints> routes;
  engine::Ref<Indicator> indicator;

 private:
  engine::Template car(const std::string& name, bool enemy);
  void build(engine::World& w);
  void buildRoutes(engine::World& w);
  void buildMenu(engine::World& w, GamePlay& g);
  void buildCameras(engine::World& w, GamePlay& g);
  void buildTraffic(engine::World& w, GamePlay& g);

  engine::Ref<GamePlay> game_;
};

}  // namespace test
