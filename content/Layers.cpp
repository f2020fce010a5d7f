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
}

}  // namespace content
