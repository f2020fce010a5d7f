#pragma once
// Draws the element's graphic four more times, shifted and in one colour, behind it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Outline : public Component {
 public:
  Vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  /// The shift in canvas units along x and y.
  Vec2 effectDistance{1.0f, -1.0f};
};

}  // namespace engine
