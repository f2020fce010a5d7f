#pragma once
// The screen overlay: the UI submits textured quads in screen pixels each frame; they are drawn
// after every camera, in submission order, and forgotten at the next frame.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

/// One quad in screen pixels (origin lower-left). Corners go counter-clockwise from the
/// lower-left; uv (0,0) is the texture's lower-left. A null texture draws plain colour.
struct OverlayQuad {
  const Texture* texture = nullptr;
  Vec2 corners[4];
  Vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  Vec4 color{1.0f};
};

class Overlay {
 public:
  /// Adds a quad to this frame's overlay; the first submission of a frame drops the last frame's.
  static void submit(const OverlayQuad& quad);
  /// The quads submitted in the current frame, or in the last frame once it has ended.
  static const std::vector<OverlayQuad>& quads();
  /// True when quads() belong to the frame that is being drawn now.
  static bool current();
  static void clear();
};

}  // namespace engine
