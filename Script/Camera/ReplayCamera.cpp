#include "Script/Camera/ReplayCamera.h"

#include <cmath>

#include "Script/Manager/GamePlay.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

// Above: high over the car and a little behind it, wide enough for the streets and the chase
// around it. Chase: low behind the car, looking past it down the road.
constexpr engine::Vec3 kAboveOffset{0.0f, 150.0f, -45.0f};
constexpr float kAboveFieldOfView = 50.0f;
constexpr float kChaseBehind = 11.0f;
constexpr float kChaseHeight = 3.5f;
constexpr float kChaseLookAhead = 5.0f;
constexpr float kChaseFieldOfView = 60.0f;
// How quickly each view closes on its place, per second: the chase view keeps tight behind the car.
constexpr float kAboveRate = 4.0f;
constexpr float kChaseRate = 7.0f;

// The car's heading on the ground; straight ahead when it points up or down.
engine::Vec3 Heading(const engine::Transform& car) {
  engine::Vec3 f = car.rotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
  f.y = 0.0f;
  const float length = glm::length(f);
  return length > 1e-3f ? f / length : engine::Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

void ReplayCamera::Show(View view) {
  view_ = view;
  const bool own = view != View::Follow;
  if (lens) lens->setEnabled(own);
  if (gameCamera) gameCamera->setEnabled(!own);
  if (lens) lens->setFieldOfView(view == View::Chase ? kChaseFieldOfView : kAboveFieldOfView);
  Place(1.0f);
}

void ReplayCamera::OnLateFrame() {
  if (view_ == View::Follow) return;
  const float rate = view_ == View::Chase ? kChaseRate : kAboveRate;
  Place(1.0f - std::exp(-rate * engine::Time::delta()));
}

engine::Transform* ReplayCamera::Target() {
  if (!target_) {
    if (GamePlay* game = engine::Engine::current().world().findComponent<GamePlay>()) target_ = game->player;
  }
  return target_.get();
}

void ReplayCamera::Place(float follow) {
  engine::Transform* car = Target();
  if (!car || view_ == View::Follow) return;
  const engine::Vec3 at = car->position();
  engine::Vec3 eye = at + kAboveOffset;
  engine::Vec3 look = at;
  if (view_ == View::Chase) {
    const engine::Vec3 heading = Heading(*car);
    eye = at - heading * kChaseBehind + engine::Vec3(0.0f, kChaseHeight, 0.0f);
    look = at + heading * kChaseLookAhead + engine::Vec3(0.0f, 1.0f, 0.0f);
  }
  engine::Transform& self = transform();
  const engine::Vec3 position = engine::Lerp(self.position(), eye, follow);
  self.setPositionAndRotation(position, engine::Slerp(self.rotation(), engine::LookRotation(look - position), follow));
}
