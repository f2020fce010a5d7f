#pragma once
// Placement of an interface element inside its parent's rectangle: anchors, pivot, position, size,
// rotation and scale. An element's local units are canvas units; the canvas scales them to pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

/// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

/// A 2D affine placement: screen = linear * local + offset.
struct Placement2D {
  glm::mat2 linear{1.0f};
  Vec2 offset{0.0f};
  Vec2 apply(Vec2 p) const { return linear * p + offset; }
  Placement2D then(const Placement2D& inner) const { return {linear * inner.linear, linear * inner.offset + offset}; }
};

class RectTransform : public Component {
 public:
  // Fractions of the parent's rectangle that the element's anchor corners sit at.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the element (as a fraction of its size) that it is placed and turned about.
  Vec2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchors' reference point, in the parent's units.
  Vec2 anchoredPosition{0.0f};
  /// Size added to the distance between the anchors; equals the size when both anchors coincide.
  Vec2 sizeDelta{100.0f, 100.0f};
  /// Degrees about the screen's z axis, counter-clockwise positive.
  float rotation = 0.0f;
  Vec2 scale{1.0f};

  /// Width and height in local units.
  Vec2 size() const;
  /// Sets sizeDelta so the size becomes `s` with the current anchors.
  void setSize(Vec2 s);
  /// The element's rectangle in local units, measured from the pivot.
  Rect localRect() const;
  /// Local units (from the pivot) to screen pixels, through every parent and the canvas.
  Placement2D localToScreen() const;
  /// The four corners in screen pixels: lower-left, lower-right, upper-right, upper-left.
  void worldCorners(Vec2 out[4]) const;
  /// The bounding rectangle of the corners in screen pixels.
  Rect worldRect() const;
  /// The pivot's screen position in pixels.
  Vec2 position() const;
  /// Moves the element so its pivot lands on a screen pixel position.
  void setPosition(Vec2 screen);
  /// True when the screen point lies inside the element's (possibly turned) rectangle.
  bool containsScreenPoint(Vec2 screen) const;

  /// Maps a screen point to a local point measured from the pivot. An overlay canvas is seen
  /// through no camera, so `camera` is ignored there. False (and `local` untouched) when the
  /// element's placement cannot be inverted (a zero scale) or the point is not finite.
  static bool screenPointToLocalPoint(const RectTransform& rect, Vec2 screen, const Camera* camera, Vec2& local);
  bool screenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const {
    return screenPointToLocalPoint(*this, screen, camera, local);
  }

  /// The parent's rectangle, or nullptr at a root.
  RectTransform* parentRect() const;
};

}  // namespace engine
