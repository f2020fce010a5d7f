#pragma once
// What images and text labels share: a colour, the raycast switch, and the quads they draw.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiQuad.h"

namespace engine {

class Graphic : public Component {
 public:
  /// RGBA tint; alpha 0 is invisible but still receives the pointer.
  Vec4 color{1.0f};
  /// Whether the pointer can hit this element.
  bool raycastTarget = true;

  /// Appends the element's quads in screen pixels; `alpha` multiplies the colour's alpha.
  virtual void buildQuads(std::vector<UiQuad>& out, float alpha) = 0;
};

}  // namespace engine
