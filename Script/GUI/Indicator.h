#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The arrow at the screen's edge that points toward the marked enemy while it is off screen. Where
// its place on the edge lies under a piece of the play screen (a panel, a stick, the helicopter's
// inset), it slides toward the centre until it is clear of it, still pointing the same way.
class Indicator : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> IndicatorTransform;
  engine::Ref<engine::Image> IndicatorImage;
  float clampBorderSize = 0.05f;
  engine::Ref<engine::Transform> target;
  bool active = false;
  /// Scene data: the pieces of the play screen the arrow keeps clear of (inactive ones are skipped).
  std::vector<engine::Ref<engine::RectTransform>> keepClearOf;

  void OnStart() override;
  void OnFrame() override;

 private:
  void MeasureScreen();
  void ShowArrow(bool visible);
  engine::Vec2 ClearOfPieces(engine::Vec2 at) const;

  engine::Vec2 NegativClampBorderSize{0.0f};
  engine::Vec3 screenCenter{0.0f};
  engine::Vec2 measuredScreen{0.0f};
};
