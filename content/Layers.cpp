#include "content/Layers.h"

#include "engine/physics/PhysicsWorld.h"

namespace content {

void SetCollisionMatrix(engine::PhysicsWorld& world) {
  world.setLayersCollide(kBulletLayer, kPlayerLayer, false);
  world.setLayersCollide(kBulletLayer, kBulletLayer, false);
  // A car wrecked while it passes through an older wreck would be pushed out on top of it.
  for (int layer : {kOpponentLayer, kTrafficLayer, kWreckLayer}) world.setLayersCollide(kWreckLayer, layer, false);
  // A volume meets only what it looks for, the finder the cars that chase the player and the armour
  // the player's car: the city, the traffic and other police inside them would be tested every step
  // for nothing.
  for (int layer = 0; layer < engine::PhysicsWorld::kLayerCount; ++layer) {
    if (layer != kDefaultLayer) world.setLayersCollide(kDebrisLayer, layer, false);
    if (layer != kOpponentLayer) world.setLayersCollide(kTriggerLayer, layer, false);
    if (layer != kPlayerLayer) world.setLayersCollide(kArmourLayer, layer, false);
  }
}

}  // namespace content
