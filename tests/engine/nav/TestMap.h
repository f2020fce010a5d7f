#pragma once
// Small walkable maps built from flat rectangles, the way the city registers its roads.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshSystem.h"

namespace test {

struct Rect {
  float x0, z0, x1, z1;
  bool contains(engine::Vec3 p, float margin = 0.0f) const {
    return p.x > x0 + margin && p.x < x1 - margin && p.z > z0 + margin && p.z < z1 - margin;
  }
};

inline void AddGround(engine::NavMeshSystem& nav, const std::vector<Rect>& rects) {
  std::vector<engine::Vec3> v;
  std::vector<uint32_t> idx;
  for (const Rect& r : rects) {
    auto base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {{r.x0, 0, r.z0}, {r.x0, 0, r.z1}, {r.x1, 0, r.z1}, {r.x1, 0, r.z0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  nav.addWalkableGeometry(v, idx);
}

/// A 40 x 40 square of ground from -20 to 20 with a building (no ground) in the middle.
inline constexpr Rect kBuilding{-4.0f, -8.0f, 4.0f, 8.0f};
inline void AddSquareWithBuilding(engine::NavMeshSystem& nav) {
  AddGround(nav, {{-20, -20, -4, 20}, {4, -20, 20, 20}, {-4, -20, 4, -8}, {-4, 8, 4, 20}});
}

}  // namespace test
