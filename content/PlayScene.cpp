// Scenes 2 and 3: the city with its traffic, parked cars and routes, the game controller with its
// spawn points, the two follow cameras, the switched-off helicopter and the screen.
#include <string>

#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcController.h"
#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/Camera/CameraInset.h"
#include "Script/Camera/TrackPlayer.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Scene/Waypoint.h"
#include "Script/Tags.h"
#include "content/City.h"
#include "content/Library.h"
#include "content/SceneParts.h"
#include "content/sounds/Synth.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace content {

namespace {

using engine::GameObject;

// Traffic and parked cars stay live within this distance of the player.
constexpr int kActivationRadius = 150;

// The turn is about the up axis alone, so whatever is placed with it stands level.
engine::Quat Facing(float yaw) { return engine::AngleAxis(yaw, engine::kUp); }

// An empty object that only marks a pose. With a null parent it becomes a root of the world;
// otherwise it hangs under a holder, and the holders in this file are never moved.
GameObject& Point(engine::World& world, const std::string& name, const Placement& at, GameObject* parent) {
  GameObject& point = world.create(name, parent ? &parent->transform() : nullptr);
  point.transform().setPositionAndRotation(at.position, Facing(at.yaw));
  return point;
}

// The result points at the elements themselves, in the same order, and owns nothing. The list
// passed in has to outlive every user of the pointers and must not grow meanwhile, since a
// reallocation would leave them dangling.
std::vector<const engine::Template*> Pointers(const std::vector<engine::Template>& templates) {
  std::vector<const engine::Template*> out;
  for (const engine::Template& t : templates) out.push_back(&t);
  return out;
}

// The main camera looks down steeply from behind the car; it follows from this offset.
void AddFollowCamera(engine::World& world, GamePlay& controller) {
  GameObject& camera = world.create("MainCamera");
  camera.setTag(kTagMainCamera);
  // The offset leads from the camera to the car, so the camera starts at its negative: 62 up and
  // 24 back along z. Looking along it gives a pitch of about 69 degrees below the horizon (atan of
  // 62 / 24), from a distance of about 66 units.
  const engine::Vec3 offset{0.0f, -62.0f, 24.0f};
  camera.transform().setPosition(-offset);
  camera.transform().setRotation(engine::LookRotation(offset));
  auto& lens = camera.addComponent<engine::Camera>();
  lens.setFieldOfView(36.0f);
  lens.setClipPlanes(1.0f, 600.0f);
  lens.setBackgroundColor({0.1f, 0.14f, 0.24f, 1.0f});
  // This is the listener for the whole scene; the helicopter's camera gets none.
  camera.addComponent<engine::AudioListener>();
  auto& follow = camera.addComponent<CameraFollow>();
  follow.cameraOffset = offset;
  follow.smoothDampTime = 0.9f;
  follow.SmoothZome = 0.05f;
  follow.Ortho = false;
  controller.carCam = &follow;
}

// The helicopter waits, switched off, on a plaza. Its view is a camera of its own that looks down
// on a mark kept on the player's car, so the inset shows the car from above with the police round
// it, always facing north like the main view; it shows while the helicopter is in the chase.
CameraInset& AddHelicopter(engine::World& world, GamePlay& controller, const CityLayout& layout) {
  // One branch is a temporary and the other a list element, so the result is a copy that this
  // reference keeps alive to the end of the function. Without police spawns the helicopter stands
  // at a default Placement.
  const Placement& pad = layout.policeSpawns.empty() ? Placement{} : layout.policeSpawns.front();
  // Made before the camera, so that each frame it moves to the car before the camera follows it.
  GameObject& sight = world.create("HelicopterSight");
  sight.addComponent<TrackPlayer>();
  GameObject& helicopter = world.instantiate(GameTemplates().helicopter, pad.position, Facing(pad.yaw));
  GameObject& camera = world.create("HelicopterCamera");
  auto& lens = camera.addComponent<engine::Camera>();
  lens.setFieldOfView(36.0f);
  lens.setDepth(1);
  lens.setClipPlanes(1.0f, 800.0f);
  // The lens starts off, in step with the helicopter switched off below and with the HUD frame,
  // which also starts hidden.
  lens.setEnabled(false);
  const engine::Vec3 offset{0.0f, -90.0f, 30.0f};
  camera.transform().setRotation(engine::LookRotation(offset));
  auto& follow = camera.addComponent<CameraFollowCop>();
  follow.cameraOffset = offset;
  follow.smoothDampTime = 0.5f;
  follow.SmoothZome = 0.05f;
  follow.target = &sight.transform();
  controller.copCam = &follow;
  auto& inset = camera.addComponent<CameraInset>();
  inset.ShownWith = &helicopter;
  helicopter.setActive(false);
  controller.helicopter = &helicopter;
  // The inset still lacks its Window and Frame. AddHelicopterView fills them in, which is why the
  // reference is handed on to BuildPlayHud.
  return inset;
}

void AddEnemyRoutes(engine::World& world, GamePlay& controller, const CityLayout& layout) {
  GameObject& holder = world.create("EnemyWaypoints");
  auto& routes = holder.addComponent<EnemyWaypoints>();
  // The count has to match the three lists: a larger kEnemyRouteCount would leave null entries
  // here that the loop dereferences, and a smaller one does not compile. Route index 0 fills
  // Targets1 under the object "EnemyRoute1", and so on.
  EnemyWaypoints::Route* lists[kEnemyRouteCount] = {&routes.Targets1, &routes.Targets2, &routes.Targets3};
  for (int r = 0; r < kEnemyRouteCount; ++r) {
    GameObject& route = world.create("EnemyRoute" + std::to_string(r + 1), &holder.transform());
    int i = 0;
    for (const Placement& p : layout.enemyRoutes[static_cast<size_t>(r)]) {
      lists[r]->push_back(&Point(world, "Target" + std::to_string(i++), p, &route).transform());
    }
  }
  controller.enemyWaypoints = &routes;
}

// Builds a Waypoint object for each route, with the route's points as its children, then puts one
// car in each start slot. Each car is entered twice: in its route's CurrentCars, in slot order,
// and in the controller's list of NPCs.
void AddTraffic(engine::World& world, NpcController& npcs, const CityLayout& layout) {
  const auto& kinds = GameTemplates().trafficCars;
  int placed = 0;
  for (size_t r = 0; r < layout.traffic.size(); ++r) {
    const TrafficRoute& route = layout.traffic[r];
    GameObject& object = world.create("TrafficRoute" + std::to_string(r));
    auto& waypoint = object.addComponent<Waypoint>();
    for (size_t i = 0; i < route.points.size(); ++i) {
      waypoint.Targets.push_back(&Point(world, "Point" + std::to_string(i), route.points[i], &object).transform());
    }
    waypoint.WaitChackpoints = route.waitPoints;
    waypoint.StartPoint = route.startPoints;
    waypoint.CarsPrefabs = Pointers(kinds);
    // Without car templates the routes and their points are still made, but no car is; the test
    // also keeps the modulo below from dividing by zero.
    for (size_t slot = 0; slot < route.startPoints.size() && !kinds.empty(); ++slot) {
      Placement at = TrafficSlotCar(route, static_cast<int>(slot));
      // The counter runs on across routes instead of starting again at each one, so short routes
      // do not all get the first kinds. With three kinds, a route of two slots takes kinds 0 and
      // 1, and the next route begins with kind 2.
      GameObject& car =
          world.instantiate(kinds[static_cast<size_t>(placed++) % kinds.size()], at.position, Facing(at.yaw));
      waypoint.CurrentCars.push_back(&car);
      // NPCs and Distances grow in pairs, here and in AddParkedCars, so the distance at an index
      // belongs to the car at that index. Adding to one list alone would shift every later pair.
      npcs.NPCs.push_back(&car);
      npcs.Distances.push_back(kActivationRadius);
    }
  }
}

void AddParkedCars(engine::World& world, NpcController& npcs, const CityLayout& layout) {
  const auto& kinds = GameTemplates().parkedCars;
  // Leaving early keeps the modulo below from dividing by zero. Otherwise the kinds take turns:
  // with four kinds, the car at index 5 is of kind 1.
  if (kinds.empty()) return;
  for (size_t i = 0; i < layout.parkedCars.size(); ++i) {
    const Placement& at = layout.parkedCars[i];
    GameObject& car = world.instantiate(kinds[i % kinds.size()], at.position, Facing(at.yaw));
    npcs.NPCs.push_back(&car);
    npcs.Distances.push_back(kActivationRadius);
  }
}

// The controller comes back only partly wired: its cameras, helicopter, enemy routes,
// NpcController and menu are set by the later steps of BuildPlayScene.
GamePlay& AddController(engine::World& world, const CityLayout& layout) {
  GameObject& object = world.create("GamePlay");
  object.setTag(kTagGameController);
  auto& controller = object.addComponent<GamePlay>();
  int i = 0;
  // The police spawns go into no list; what ties them to the controller here is being its
  // children, in layout order. The player spawns below are the reverse: roots of the world, listed
  // in playerSpawnPos.
  for (const Placement& p : layout.policeSpawns) Point(world, "PoliceSpawn" + std::to_string(i++), p, &object);
  i = 0;
  for (const Placement& p : layout.playerSpawns) {
    controller.playerSpawnPos.push_back(&Point(world, "PlayerSpawn" + std::to_string(i++), p, nullptr).transform());
  }
  const Templates& templates = GameTemplates();
  controller.playerCars = Pointers(templates.playerCars);
  controller.PoliceCars = Pointers(templates.policeCars);
  controller.EnemyCars = Pointers(templates.enemyCars);
  controller.EnemyCarsHard = Pointers(templates.enemyCarsHard);
  controller.GameOverSnd = sounds::GameOver();
  controller.LevelupSnd = sounds::LevelUp();
  auto& voice = object.addComponent<engine::AudioSource>();
  // The voice keeps its normal speed when the game's time is slowed or stopped.
  voice.setIgnoresTimeScale(true);
  return controller;
}

}  // namespace

void BuildPlayScene(engine::World& world, int gameType) { BuildPlayScene(world, gameType, City()); }

// The order matters. The controller is made before the cameras, helicopter, routes and traffic,
// because those steps write themselves into it. The HUD comes last, since it needs both the
// controller and the helicopter's inset. Of these steps only the HUD depends on gameType.
void BuildPlayScene(engine::World& world, int gameType, const CityLayout& layout) {
  BuildCity(world, layout);
  AddCityLight(world);
  BakeCityNavMesh(layout);
  GamePlay& controller = AddController(world, layout);
  AddFollowCamera(world, controller);
  CameraInset& helicopterView = AddHelicopter(world, controller, layout);
  AddEnemyRoutes(world, controller, layout);
  GameObject& traffic = world.create("NpcController");
  auto& npcs = traffic.addComponent<NpcController>();
  controller.npcCon = &npcs;
  AddTraffic(world, npcs, layout);
  AddParkedCars(world, npcs, layout);
  controller.menu = &BuildPlayHud(world, controller, gameType, helicopterView);
}

}  // namespace content
