#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

// A traffic route: a loop of points with wait points and slots, each slot keeping one traffic car;
// a destroyed slot car is replaced out of the player's sight.
class Waypoint : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> Targets;
  std::vector<int> WaitChackpoints;
  float WaitTime = 2.0f;
  std::vector<engine::Ref<engine::GameObject>> CurrentCars;
  std::vector<int> StartPoint;
  std::vector<const engine::Template*> CarsPrefabs;

  void OnStart() override;
  void Check();
  engine::Routine GenerateCar(int num);
  void SetPlayer();

  /// The route point at `index`, or nullptr outside the route.
  engine::Transform* Target(int index) const;

 private:
  engine::Transform* SpawnPointFor(int num) const;
  engine::Ref<engine::Transform> _player;
  bool inGenerate = false;
};
