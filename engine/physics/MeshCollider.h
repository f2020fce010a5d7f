#pragma once
// A static triangle mesh, as the city's ground and kerbs are built.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Shape::Mesh) {}
  /// Triangles as index triples into `vertices` (object-local). Triples naming a missing vertex
  /// are dropped. A mesh collider is always static, even under a RigidBody.
  void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
