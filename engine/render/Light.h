#pragma once
// The scene's directional light, shining along its object's forward direction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
 public:
  Vec3 color() const { return color_; }
  void setColor(Vec3 color) { color_ = color; }
  float intensity() const { return intensity_; }
  void setIntensity(float intensity) { intensity_ = intensity; }
  bool shadows() const { return shadows_; }
  void setShadows(bool on) { shadows_ = on; }
  /// The shadow map covers a square of this many world units around the main camera's focus.
  float shadowDistance() const { return shadowDistance_; }
  void setShadowDistance(float units) { shadowDistance_ = units; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 color_{1.0f, 0.96f, 0.9f};
  float intensity_ = 1.0f;
  bool shadows_ = true;
  float shadowDistance_ = 80.0f;
};

}  // namespace engine
