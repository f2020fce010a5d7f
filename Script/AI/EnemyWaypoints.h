#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The three routes that enemy cars drive, each a closed loop of points.
class EnemyWaypoints : public engine::Behaviour {
 public:
  using Route = std::vector<engine::Ref<engine::Transform>>;
  Route Targets1;
  Route Targets2;
  Route Targets3;

  /// The route of a kind: 0, 1 or 2; any other kind is an empty route.
  const Route& RouteOf(int kind) const;
};
