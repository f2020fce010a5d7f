#pragma once
// A sprite (or a plain colour) stretched, filled or tiled over the element's rectangle.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled, Tiled };

  std::shared_ptr<const Bitmap> sprite;  // nullptr draws the colour alone
  Type type = Type::Simple;
  /// For Filled: the shown fraction of the width from the left, clamped to 0..1 when drawn.
  float fillAmount = 1.0f;
  /// For Tiled: canvas units per sprite pixel (1 repeats a 128-pixel star every 128 units).
  float tileScale = 1.0f;

  void buildQuads(std::vector<UiQuad>& out, float alpha) override;
};

}  // namespace engine
