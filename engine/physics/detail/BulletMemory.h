#pragma once
// Inside the physics layer only: Bullet's memory comes from recycled blocks.

namespace engine::detail {

/// Routes Bullet's allocations through the engine's recycler, so the arrays and pair caches it
/// builds and drops every step (compound pairs above all), and the bodies, shapes and broadphase
/// nodes of every bullet, reuse freed blocks instead of reaching the heap each frame. Must run
/// before the first Bullet object is made; later calls do nothing.
bool RecycleBulletMemory();

}  // namespace engine::detail
