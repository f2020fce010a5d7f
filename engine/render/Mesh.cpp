/*
 * Builds triangle meshes in memory from primitives or from other meshes. The primitive builders
 * fill a Shape, whose triangle step settles the winding, while MeshBuilder appends transformed
 * copies of finished meshes. Both hand their vectors to the Mesh constructor, which filters the
 * indices and computes the bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

namespace {

// Faces are built with cross(b - a, c - a) along the outward normal; the renderer knows that this
// is clockwise on screen in the left-handed world.
struct Shape {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  Vec4 color;

  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    vertices.push_back(Vertex{p, n, uv, color});
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  // The corners may come in either order: when their cross product points against `outward`, b and
  // c are swapped. The wedge relies on this, as its two ends list their corners in the same order.
  void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = vertices[a].position;
    if (glm::dot(glm::cross(vertices[b].position - pa, vertices[c].position - pa), outward) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // `u` and `v` reach from the centre to the edges, so they are half the side lengths. Each call
  // adds four vertices of its own, so neighbouring faces keep separate normals.
  void quad(Vec3 center, Vec3 u, Vec3 v, Vec3 n) {
    uint32_t a = vertex(center - u - v, n, {0, 0});
    uint32_t b = vertex(center + u - v, n, {1, 0});
    uint32_t c = vertex(center + u + v, n, {1, 1});
    uint32_t d = vertex(center - u + v, n, {0, 1});
    triangle(a, b, c, n);
    triangle(a, c, d, n);
  }
  MeshPtr build() { return std::make_shared<Mesh>(std::move(vertices), std::move(indices)); }
};

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices) : vertices_(std::move(vertices)) {
  size_t n = vertices_.size();
  indices_.reserve(indices.size());
  // A trailing partial triple counts as dropped too: 7 indices give at most two triangles and the
  // warning.
  bool dropped = indices.size() % 3 != 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n) {
      indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    } else {
      dropped = true;
    }
  }
  if (dropped) LogWarning("mesh triangles with missing vertices were dropped");
  // Without vertices the bounds stay at zero.
  if (vertices_.empty()) return;
  min_ = max_ = vertices_.front().position;
  for (const Vertex& v : vertices_) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
}

Mesh::~Mesh() {
  // Handles are valid only in the context that made them; in another, the same numbers could name
  // unrelated objects.
  if (gpuContext == detail::GlContext()) detail::ReleaseMesh(gpuVertexArray, gpuBuffers);
}

MeshPtr Mesh::box(Vec3 size, Vec4 color) {
  Shape s{{}, {}, color};
  Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n{0.0f};
      n[axis] = sign;
      Vec3 u{0.0f};
      Vec3 v{0.0f};
      u[(axis + 1) % 3] = h[(axis + 1) % 3];
      v[(axis + 2) % 3] = h[(axis + 2) % 3];
      // For size (2, 4, 6), axis 0 and sign 1, the face is centred at (1, 0, 0) and spans y -2..2
      // and z -3..3.
      s.quad(n * h, u, v, n);
    }
  }
  return s.build();
}

MeshPtr Mesh::cylinder(float radius, float height, int sides, Vec4 color) {
  Shape s{{}, {}, color};
  sides = std::max(sides, 3);
  float half = height * 0.5f;
  auto rim = [&](int i, float y) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return Vec3{radius * std::sin(a), y, radius * std::cos(a)};
  };
  for (int i = 0; i < sides; ++i) {
    Vec3 b0 = rim(i, -half);
    Vec3 b1 = rim(i + 1, -half);
    // The sum of both rim points aims at the middle of the side, giving it one flat normal.
    Vec3 n = Normalized(Vec3{b0.x + b1.x, 0.0f, b0.z + b1.z});
    s.quad((b0 + b1) * 0.5f, (b1 - b0) * 0.5f, Vec3{0.0f, half, 0.0f}, n);
    for (float y : {half, -half}) {
      Vec3 up{0.0f, y > 0 ? 1.0f : -1.0f, 0.0f};
      uint32_t c = s.vertex({0.0f, y, 0.0f}, up, {0.5f, 0.5f});
      Vec3 p0 = rim(i, y);
      Vec3 p1 = rim(i + 1, y);
      uint32_t a = s.vertex(p0, up, {0.5f + 0.5f * p0.x / radius, 0.5f + 0.5f * p0.z / radius});
      uint32_t b = s.vertex(p1, up, {0.5f + 0.5f * p1.x / radius, 0.5f + 0.5f * p1.z / radius});
      s.triangle(c, a, b, up);
    }
  }
  return s.build();
}

MeshPtr Mesh::wedge(Vec3 size, Vec4 color) {
  Shape s{{}, {}, color};
  Vec3 h = size * 0.5f;
  s.quad({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
  s.quad({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
  // Perpendicular to the slope: with size.y 2 and size.z 4, (0, 4, 2) dot (0, 1, -2) is 0.
  Vec3 slope = Normalized(Vec3{0.0f, size.z, size.y});
  s.quad({0, 0, 0}, {h.x, 0, 0}, {0, h.y, -h.z}, slope);
  for (float side : {1.0f, -1.0f}) {
    Vec3 n{side, 0, 0};
    uint32_t a = s.vertex({side * h.x, -h.y, -h.z}, n, {0, 0});
    uint32_t b = s.vertex({side * h.x, -h.y, h.z}, n, {1, 0});
    uint32_t c = s.vertex({side * h.x, h.y, -h.z}, n, {0, 1});
    s.triangle(a, b, c, n);
  }
  return s.build();
}

MeshPtr Mesh::plane(Vec2 size, Vec4 color) {
  Shape s{{}, {}, color};
  s.quad(Vec3{0.0f}, {size.x * 0.5f, 0, 0}, {0, 0, size.y * 0.5f}, kUp);
  return s.build();
}

MeshPtr Mesh::quad() {
  Shape s{{}, {}, Vec4{1.0f}};
  s.quad(Vec3{0.0f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return s.build();
}

MeshBuilder& MeshBuilder::add(const Mesh& part, Vec3 position, Quat rotation, Vec3 scale, Vec4 color) {
  // Shifts the part's indices past the vertices already held: after 24 vertices, its index 0
  // becomes 24.
  auto base = static_cast<uint32_t>(vertices_.size());
  for (Vertex v : part.vertices()) {
    v.position = position + rotation * (scale * v.position);
    // Dividing by the scale keeps normals perpendicular to unevenly scaled faces; no axis of
    // `scale` may be zero.
    v.normal = Normalized(rotation * (v.normal / scale));
    v.color *= color;
    vertices_.push_back(v);
  }
  // A mirroring scale turns faces inside out unless their winding is turned too.
  bool mirrored = scale.x * scale.y * scale.z < 0.0f;
  const auto& idx = part.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    indices_.insert(indices_.end(),
                    {base + idx[i], base + idx[mirrored ? i + 2 : i + 1], base + idx[mirrored ? i + 1 : i + 2]});
  }
  return *this;
}

MeshPtr MeshBuilder::build() {
  auto mesh = std::make_shared<Mesh>(std::move(vertices_), std::move(indices_));
  // Moved-from vectors have unspecified contents, so clearing them lets the builder start another
  // mesh from empty.
  vertices_.clear();
  indices_.clear();
  return mesh;
}

}  // namespace engine
