#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}  // namespace engine

// A camera drawn into a window of the play screen while another object is on (the helicopter's
// view comes and goes with the helicopter). Each frame the picture takes the window's place on
// screen, so it scales and moves with the rest of the screen, and the window's frame shows with it.
class CameraInset : public engine::Behaviour {
 public:
  /// Scene data: where the picture goes, the frame round it, and the object it shows with.
  engine::Ref<engine::RectTransform> Window;
  engine::Ref<engine::GameObject> Frame;
  engine::Ref<engine::GameObject> ShownWith;

  void OnLateFrame() override;
};
