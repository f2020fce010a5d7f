#pragma once
// Internal to the render layer: camera-facing and flat quads (particles, trails, text, overlay)
// gathered into runs of one texture each, so they draw in few calls.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/VisibleOctagon.h"

namespace engine {

class Texture;
class RenderSystem;
struct CameraView;

struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

struct SpriteRun {
  const Texture* texture;
  size_t first;
  size_t count;
};

class SpriteList {
 public:
  void clear();
  /// Adds a quad (corners counter-clockwise from the lower-left) as two triangles, or only the part
  /// of it where the texture shows when it holds the whole texture; nothing when nothing shows.
  void quad(const Texture* texture, const Vec3 corners[4], const Vec2 uv[4], Vec4 color);
  /// Particles, trails and text meshes of the scene as seen by this camera.
  void gatherWorld(RenderSystem& system, const CameraView& view);
  /// This frame's overlay quads, in submission order.
  void gatherOverlay();
  const std::vector<SpriteVertex>& vertices() const { return vertices_; }
  const std::vector<SpriteRun>& runs() const { return runs_; }

 private:
  void polygon(const Texture* texture, const Vec3 corners[4], const VisibleOctagon& part, Vec4 color);
  void addRun(const Texture* texture);

  std::vector<SpriteVertex> vertices_;
  std::vector<SpriteRun> runs_;
};

}  // namespace engine
