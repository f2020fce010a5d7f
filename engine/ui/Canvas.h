#pragma once
// The root of an interface drawn over every camera. Its units are screen pixels divided by the scale
// factor, which fits the reference resolution into the window.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  /// The window size the layout was made for.
  Vec2 referenceResolution{1280.0f, 720.0f};
  enum class ScreenMatch {
    /// Blends matching the width and the height, by `matchWidthOrHeight`.
    MatchWidthOrHeight,
    /// Scales the reference resolution to fit inside the window, so the canvas is never narrower
    /// or lower than it: a layout made for the reference stays whole in a window of any shape.
    Expand,
  };
  ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
  /// 0 matches the width, 1 the height, in between blends them (logarithmically).
  float matchWidthOrHeight = 0.5f;
  /// Canvases with a higher order draw later (on top).
  int sortOrder = 0;

  /// Screen pixels per canvas unit for the current window.
  float scaleFactor() const;
  /// The canvas's size in canvas units (the window size divided by the scale factor).
  Vec2 size() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
