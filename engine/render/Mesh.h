#pragma once
// Triangle meshes with per-vertex colour, and builders for the low-poly parts of cars and buildings.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
  Vec4 color{1.0f};
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh {
 public:
  /// Triangles as index triples; indices past the vertices are dropped with a warning.
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  /// A box of `size` centred on the origin, flat-shaded, uv 0..1 on each face.
  static MeshPtr box(Vec3 size, Vec4 color = Vec4{1.0f});
  /// An upright cylinder (axis y) of `radius` and `height` centred on the origin, `sides` >= 3.
  static MeshPtr cylinder(float radius, float height, int sides = 12, Vec4 color = Vec4{1.0f});
  /// A ramp: full height at the back (-z), falling to 0 at the front (+z); base centred on the origin.
  static MeshPtr wedge(Vec3 size, Vec4 color = Vec4{1.0f});
  /// A flat rectangle in the x-z plane facing up, centred on the origin.
  static MeshPtr plane(Vec2 size, Vec4 color = Vec4{1.0f});
  /// A 1x1 quad in the x-y plane facing -z (for text and sprites).
  static MeshPtr quad();

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }

  /// The renderer's handles of the GPU copy (0: not uploaded).
  unsigned gpuVertexArray = 0;
  unsigned gpuBuffers[2] = {0, 0};
  uint32_t gpuContext = 0;

 private:
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  Vec3 min_{0.0f};
  Vec3 max_{0.0f};
};

/// Merges parts into one mesh: each part placed, scaled and tinted (its vertex colours times `color`).
class MeshBuilder {
 public:
  MeshBuilder& add(const Mesh& part, Vec3 position, Quat rotation = Quat{1.0f, 0.0f, 0.0f, 0.0f},
                   Vec3 scale = Vec3{1.0f}, Vec4 color = Vec4{1.0f});
  MeshPtr build();

 private:
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
