#include "app/DesktopControls.h"

#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace app {

namespace {

using engine::Input;
using engine::Key;

constexpr float kTriggerPressed = 0.5f;
constexpr Key kSteeringKeys[] = {Key::W, Key::A, Key::S, Key::D, Key::Up, Key::Left, Key::Down, Key::Right};

MyJoystick* StickTagged(const char* tag) {
  engine::GameObject* o = engine::Objects::FindWithTag(tag);
  return o ? o->getComponent<MyJoystick>() : nullptr;
}

bool AnySteeringKey() {
  for (Key k : kSteeringKeys) {
    if (Input::getKey(k)) return true;
  }
  return false;
}

}  // namespace

void DesktopControls::unscaledFrame(float) {
  // An advertisement covers the game: the player cannot see what the keys would do.
  if (engine::Engine::current().suspended()) return;
  findSticks();
  steer();
  fire();
  backKey();
}

void DesktopControls::sceneUnloaded() {
  lookedUp_ = false;
  steering_ = firing_ = false;
}

void DesktopControls::findSticks() {
  if (lookedUp_) return;
  lookedUp_ = true;
  moveStick_ = StickTagged(kTagMoveStick);
  shootStick_ = StickTagged(kTagShootStick);
  menu_ = engine::Engine::current().world().findComponent<MenuManager>();
}

// Screen up is world +z, as on the touch stick. Opposite keys cancel each other's direction but
// still count as pressed, so the car drives on the way it points.
void DesktopControls::steer() {
  if (!moveStick_) return;
  float h = Input::getAxis("Horizontal");
  float v = Input::getAxis("Vertical");
  bool active = AnySteeringKey() || h != 0.0f || v != 0.0f;
  if (active) {
    engine::Vec3 direction(h, 0.0f, v);
    float length = glm::length(direction);
    moveStick_->inputVector = length > 1.0f ? direction / length : direction;
    moveStick_->Move = 1;
  } else if (steering_) {
    moveStick_->inputVector = engine::Vec3(0.0f);
    moveStick_->Move = 0;
  }
  steering_ = active;
}

void DesktopControls::fire() {
  if (!shootStick_) return;
  bool active = Input::gamepadAxis(engine::GamepadAxis::RightTrigger) > kTriggerPressed;
  if (active) {
    shootStick_->Move = 1;
  } else if (firing_) {
    shootStick_->Move = 0;
  }
  firing_ = active;
}

// The main menu answers the back key itself. In a game it works the buttons on screen: the pause
// panel's resume button while that panel is open (also when it was opened after the wreck, in the
// moment before the game-over panel), else the pause button while the play panel shows it.
void DesktopControls::backKey() {
  if (!menu_ || !Input::escapePressed()) return;
  if (menu_->PauseMenu && menu_->PauseMenu->activeSelf()) {
    menu_->Resume();
  } else if (menu_->PlayMenu && menu_->PlayMenu->activeInHierarchy()) {
    menu_->Pause();
  }
}

}  // namespace app
