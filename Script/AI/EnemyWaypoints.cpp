/*
 * Picks a route by reference; the static empty one outlives the call.
 */
#include "Script/AI/EnemyWaypoints.h"

const EnemyWaypoints::Route& EnemyWaypoints::RouteOf(int kind) const {
  static const Route kNone;
  switch (kind) {
    case 0: return Targets1;
    case 1: return Targets2;
    case 2: return Targets3;
    default: return kNone;
  }
}
