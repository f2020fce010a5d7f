#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The arrow at the screen's edge that points toward the marked enemy while it is off screen.
class Indicator : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> IndicatorTransform;
  engine::Ref<engine::Image> IndicatorImage;
  float clampBorderSize = 0.05f;
  engine::Ref<engine::Transform> target;
  bool active = false;

  void OnStart() override;
  void OnFrame() override;

 private:
  void MeasureScreen();
  void ShowArrow(bool visible);

  engine::Vec2 NegativClampBorderSize{0.0f};
  engine::Vec3 screenCenter{0.0f};
  engine::Vec2 measuredScreen{0.0f};
};
