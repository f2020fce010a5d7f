#pragma once
// A ribbon lying flat on the ground along the path its transform took (skid marks). Points are
// recorded while the transform moves and stay where they were laid, also after it is detached.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Recycler.h"
#include "engine/render/Texture.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  struct Point {
    Vec3 position;
    double time;  // game time it was laid
  };

  float width = 0.3f;
  Vec4 color{0.1f, 0.1f, 0.1f, 0.8f};
  /// Seconds a point stays before it fades out and goes.
  float time = 10.0f;
  /// A new point is laid once the transform moved this far from the last one.
  float minVertexDistance = 0.1f;
  TexturePtr texture;

  const RecycledVector<Point>& points() const { return points_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  void clear() { points_.clear(); }
  /// Lays a point if the transform moved far enough and drops expired points (called each frame).
  void record(double now);

  void OnEnable() override;
  void OnDisable() override;

 private:
  RecycledVector<Point> points_;  // recycled: skid marks start and end all game
};

}  // namespace engine
