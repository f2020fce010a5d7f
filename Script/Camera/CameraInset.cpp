#include "Script/Camera/CameraInset.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

// In the late frame, after the frame's scripts have switched things on or off and before drawing.
void CameraInset::OnLateFrame() {
  const bool on = ShownWith && ShownWith->activeInHierarchy();
  if (Frame && Frame->activeSelf() != on) Frame->setActive(on);
  engine::Camera* lens = gameObject().getComponent<engine::Camera>();
  if (!lens) return;
  if (lens->enabled() != on) lens->setEnabled(on);
  if (!on || !Window) return;
  const engine::Rect r = Window->worldRect();
  const engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  lens->setViewport({r.min.x / screen.x, r.min.y / screen.y, r.size.x / screen.x, r.size.y / screen.y});
}
