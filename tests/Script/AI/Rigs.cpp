#include "tests/Script/AI/Rigs.h"

#include "Script/Player/Bullet.h"
#include "content/Layers.h"
#include "engine/physics/Collider.h"

namespace test {

EffectLog::EffectLog()
    : tpl_{"effect", [this](engine::GameObject& o) {
             made.push_back({o.transform().position(), o.transform().rotation()});
           }} {}

engine::RigidBody& AddCarBody(engine::GameObject& car, engine::Vec3 size, float mass) {
  auto& body = car.addComponent<engine::RigidBody>();
  body.setMass(mass);
  body.setUseGravity(false);
  body.setRotationLocks(true, false, true);
  car.addComponent<engine::BoxCollider>().setSize(size);
  return body;
}

engine::GameObject& MakePlayer(engine::Vec3 at) {
  engine::GameObject& player = engine::Objects::Create("player");
  player.setTag("Player");
  player.setLayer(content::kPlayerLayer);
  player.transform().setPosition(at);
  AddCarBody(player);
  return player;
}

engine::GameObject& FireBullet(engine::Vec3 from, engine::Vec3 to, float speed) {
  engine::Template shot{"bullet", [](engine::GameObject& o) {
                          o.setTag("Bullet");
                          o.setLayer(content::kBulletLayer);
                          auto& body = o.addComponent<engine::RigidBody>();
                          body.setMass(0.05f);
                          body.setUseGravity(false);
                          o.addComponent<engine::SphereCollider>().setRadius(0.1f);
                          o.addComponent<Bullet>();
                        }};
  engine::GameObject& bullet = engine::Objects::Instantiate(shot, from, engine::Quat(1, 0, 0, 0));
  bullet.getComponent<engine::RigidBody>()->setVelocity(engine::Normalized(to - from) * speed);
  return bullet;
}

Touch::Touch(std::string_view tag, engine::RigidBody* body, engine::Vec3 velocity) {
  contact.otherTag = tag;
  contact.otherBody = body;
  contact.otherVelocity = velocity;
  contact.points = {&point, 1};
}

}  // namespace test
