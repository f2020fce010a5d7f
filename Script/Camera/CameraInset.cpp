#include "Script/Camera/CameraInset.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

// In the late frame, after the frame's scripts have switched things on or off and before drawing.
void CameraInset::OnLateFrame() {
  const bool wanted = ShownWith && ShownWith->activeInHierarchy();
  if (Frame && Frame->activeSelf() != wanted) Frame->setActive(wanted);
  // The picture goes with its frame: when the screen that holds the frame is put away (the game-over
  // panel replaces the play screen), a bare picture would be left floating over the panel's backdrop.
  const bool on = wanted && (!Frame || Frame->activeInHierarchy());
  engine::Camera* lens = gameObject().getComponent<engine::Camera>();
  if (!lens) return;
  if (lens->enabled() != on) lens->setEnabled(on);
  if (!on || !Window) return;
  const engine::Rect r = Window->worldRect();
  const engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  lens->setViewport({r.min.x / screen.x, r.min.y / screen.y, r.size.x / screen.x, r.size.y / screen.y});
}
