#include "content/Layers.h"

#include "engine/physics/PhysicsWorld.h"

namespace content {

void SetCollisionMatrix(engine::PhysicsWorld& world) {
  world.setLayersCollide(kBulletLayer, kPlayerLayer, false);
  world.setLayersCollide(kBulletLayer, kBulletLayer, false);
  world.setLayersCollide(kBulletLayer, kTriggerLayer, false);
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != kDefaultLayer) world.setLayersCollide(kDebrisLayer, layer, false);
  }
  for (int layer : {kOpponentLayer, kTrafficLayer, kTriggerLayer}) world.setLayersCollide(kWreckLayer, layer, false);
  // The volumes look only for cars that chase the player and for the player's car; the city, the
  // traffic, parked cars and other volumes inside them would be tested every step for nothing.
  for (int layer : {kDefaultLayer, kTriggerLayer, kTrafficLayer, kParkedLayer}) {
    world.setLayersCollide(kTriggerLayer, layer, false);
  }
}

}  // namespace content
