#pragma once
// Small stand-ins for the templates the opponents and traffic tests need: bodies, shots, effects
// that remember where they were copied, and contacts built by hand where physics makes a case
// awkward to stage.
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace test {

/// An effect template that only records each copy's placement.
class EffectLog {
 public:
  EffectLog();
  EffectLog(const EffectLog&) = delete;
  const engine::Template& tpl() const { return tpl_; }
  size_t count() const { return made.size(); }
  std::vector<engine::Pose> made;

 private:
  engine::Template tpl_;
};

/// A solid box carried by a body that ignores gravity and turns only about the up axis, as the
/// game's cars do.
engine::RigidBody& AddCarBody(engine::GameObject& car, engine::Vec3 size = {2, 1, 4}, float mass = 1000.0f);
/// The player's car: tag "Player", the player's layer, a body.
engine::GameObject& MakePlayer(engine::Vec3 at);
/// A bullet of the turret flying from `from` toward `to`.
engine::GameObject& FireBullet(engine::Vec3 from, engine::Vec3 to, float speed = 30.0f);

/// A first contact as the physics would report it, for the cases built by hand.
struct Touch {
  explicit Touch(std::string_view tag, engine::RigidBody* body = nullptr, engine::Vec3 velocity = {});
  Touch(const Touch&) = delete;
  engine::ContactPoint point{{1, 2, 3}, {1, 0, 0}, 0.0f};
  engine::Contact contact;
};

}  // namespace test
