#pragma once
// The game's physics layers and what collides with what.
namespace engine {
class PhysicsWorld;
}

namespace content {

inline constexpr int kDefaultLayer = 0;  // the static city
inline constexpr int kTriggerLayer = 2;  // the turret's target finder; rays ignore it
inline constexpr int kArmourLayer = 3;   // the police armour volumes
inline constexpr int kPlayerLayer = 8;
inline constexpr int kOpponentLayer = 9;  // police and enemy cars
inline constexpr int kTrafficLayer = 10;
inline constexpr int kParkedLayer = 11;
inline constexpr int kBulletLayer = 12;
inline constexpr int kDebrisLayer = 13;  // effect debris: touches only the city
inline constexpr int kWreckLayer = 14;

/// Bullets never touch the player's own car or each other; debris touches only the city; the target
/// finder meets only police and enemy cars, the armour only the player's car; wrecks lie in the city
/// and in the way of the player and its bullets, while police, enemy and traffic cars drive through
/// them instead of piling up behind burnt-out cars, and wrecks pass through each other.
void SetCollisionMatrix(engine::PhysicsWorld& world);

}  // namespace content
