#include "Script/Scene/Waypoint.h"

#include "Script/AI/NpcCar.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace {
constexpr float kOutOfSight = 35.0f;
constexpr float kRemeasureEvery = 1.5f;
// The stretch of lane a new car needs free: longer than any car, so no car on the point can hold
// both ends of it; at the height of every car's body.
constexpr float kClearAlongLane = 5.0f;
constexpr float kBodyHeight = 0.8f;

// Another car standing on the spawn point: a car created inside it would be pushed out on top.
bool Taken(const engine::Transform& spawn) {
  const engine::Vec3 along = spawn.forward() * kClearAlongLane;
  const engine::Vec3 middle = spawn.position() + engine::kUp * kBodyHeight;
  engine::RaycastHit hit;
  // Both ways, since a ray that starts inside a car does not see it.
  return engine::Physics::Raycast(middle - along, along, hit, 2.0f * kClearAlongLane) ||
         engine::Physics::Raycast(middle + along, -along, hit, 2.0f * kClearAlongLane);
}
}  // namespace

engine::Transform* Waypoint::Target(int index) const {
  if (index < 0 || index >= static_cast<int>(Targets.size())) return nullptr;
  return Targets[static_cast<size_t>(index)].get();
}

void Waypoint::OnStart() {
  for (size_t i = 0; i < CurrentCars.size() && i < StartPoint.size(); ++i) {
    NpcCar* car = CurrentCars[i] ? CurrentCars[i]->getComponent<NpcCar>() : nullptr;
    if (car) car->Option(StartPoint[i], this);
  }
  invokeEvery<&Waypoint::Check>(2.0f, 2.0f);
}

void Waypoint::SetPlayer() {
  engine::GameObject* player = engine::Objects::FindWithTag(kTagPlayer);
  _player = player ? &player->transform() : nullptr;
}

void Waypoint::Check() {
  if (!_player) SetPlayer();
  if (!_player) return;
  for (size_t i = 0; i < CurrentCars.size(); ++i) {
    if (!CurrentCars[i] && !inGenerate) startRoutine(GenerateCar(static_cast<int>(i)));
  }
}

engine::Transform* Waypoint::SpawnPointFor(int num) const {
  if (num < 0 || num >= static_cast<int>(StartPoint.size())) return nullptr;
  int p = StartPoint[static_cast<size_t>(num)] - 1;
  if (p < 0) p = static_cast<int>(Targets.size()) - 1;
  return Target(p);
}

engine::Routine Waypoint::GenerateCar(int num) {
  inGenerate = true;
  // Cleared however the replacement ends: also when the route is switched off while it waits,
  // which stops the routine and would otherwise leave the route refilling nothing for ever.
  struct Generating {
    bool& flag;
    ~Generating() { flag = false; }
  } generating{inGenerate};
  // A slot without a start point or a route without templates has nothing to place.
  engine::Ref<engine::Transform> spawn = SpawnPointFor(num);
  if (!spawn || CarsPrefabs.empty()) co_return;
  // A player who is gone meanwhile keeps the replacement waiting, and so does a car on the point.
  while (!_player || engine::Distance(_player->position(), spawn->position()) < kOutOfSight || Taken(*spawn)) {
    co_await engine::WaitSeconds{kRemeasureEvery};
    if (!spawn) co_return;
  }
  int pick = engine::Random::Range(0, static_cast<int>(CarsPrefabs.size()));
  const engine::Template* tpl = CarsPrefabs[static_cast<size_t>(pick)];
  if (!tpl) co_return;
  engine::Quat turned = spawn->rotation() * engine::AngleAxis(180.0f, engine::kUp);
  engine::GameObject& car = engine::Objects::Instantiate(*tpl, spawn->position(), turned);
  if (NpcCar* npc = car.getComponent<NpcCar>()) npc->Option(StartPoint[static_cast<size_t>(num)], this);
  CurrentCars[static_cast<size_t>(num)] = &car;
}
