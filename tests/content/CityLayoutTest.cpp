#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/city/CityLayout.h"

namespace {

using content::Box;
using content::CityLayout;
using content::Placement;
using engine::Vec3;

constexpr float kCarHalfWidth = 1.0f;

content::CityMap Parse(const char* text) {
  content::CityMapResult result = content::ParseCityMap(text, "fixture");
  return std::get<content::CityMap>(result);
}

const CityLayout& City() {
  static const CityLayout city = [] {
    content::CityMapResult result = content::LoadCityMap(SIREN_CITY_MAP);
    return content::BuildCityLayout(std::get<content::CityMap>(result));
  }();
  return city;
}

bool InsideXZ(const Box& box, Vec3 p, float margin = 0.0f) {
  return std::abs(p.x - box.center.x) <= 0.5f * box.size.x + margin &&
         std::abs(p.z - box.center.z) <= 0.5f * box.size.z + margin;
}

float Cross(Vec3 a, Vec3 b, Vec3 p) { return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x); }

bool OnWalkable(const content::WalkableMesh& mesh, Vec3 p) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.vertices[static_cast<size_t>(mesh.indices[i])];
    const Vec3 b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])];
    const Vec3 c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])];
    const float d0 = Cross(a, b, p), d1 = Cross(b, c, p), d2 = Cross(c, a, p);
    const bool inside = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    if (inside && std::abs(p.y - a.y) < 0.01f) return true;
  }
  return false;
}

/// Whether the segment, widened by `margin` on each side, passes through the box seen from above.
bool SegmentHitsBox(Vec3 a, Vec3 b, const Box& box, float margin) {
  float t0 = 0.0f, t1 = 1.0f;
  const float start[2] = {a.x, a.z}, delta[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {box.center.x - 0.5f * box.size.x - margin, box.center.z - 0.5f * box.size.z - margin};
  const float hi[2] = {box.center.x + 0.5f * box.size.x + margin, box.center.z + 0.5f * box.size.z + margin};
  for (int k = 0; k < 2; ++k) {
    if (std::abs(delta[k]) < 1e-6f) {
      if (start[k] < lo[k] || start[k] > hi[k]) return false;
      continue;
    }
    float e0 = (lo[k] - start[k]) / delta[k], e1 = (hi[k] - start[k]) / delta[k];
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0), t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  return true;
}

float PointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
  const float t = std::clamp((ap.x * ab.x + ap.z * ab.z) / std::max(1e-6f, ab.x * ab.x + ab.z * ab.z), 0.0f, 1.0f);
  return std::hypot(ap.x - t * ab.x, ap.z - t * ab.z);
}

float SegmentDistance(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  if (Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0) return 0.0f;
  return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                   PointSegmentDistance(d, a, b)});
}

/// Everything standing above the ground that a car driving a segment could run into.
std::vector<Box> Obstacles(const CityLayout& city) {
  std::vector<Box> boxes;
  for (const Box& box : city.colliders) {
    if (box.center.y + 0.5f * box.size.y > 0.01f) boxes.push_back(box);
  }
  for (const content::Ramp& ramp : city.ramps) boxes.push_back({ramp.center, {ramp.length, 0, ramp.length}});
  return boxes;
}

void ExpectLoopDrivable(const std::vector<Placement>& points, const std::vector<Box>& obstacles, const char* what) {
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3 a = points[i].position, b = points[(i + 1) % points.size()].position;
    for (const Box& box : obstacles) {
      ASSERT_FALSE(SegmentHitsBox(a, b, box, kCarHalfWidth))
          << what << " segment " << i << " (" << a.x << "," << a.z << ")->(" << b.x << "," << b.z << ")";
    }
  }
}

TEST(CityLayout, EveryRouteAndSpawnPointStandsOnTheWalkableSurface) {
  const CityLayout& city = City();
  std::vector<Placement> all;
  for (const content::TrafficRoute& route : city.traffic)
    all.insert(all.end(), route.points.begin(), route.points.end());
  for (const auto& route : city.enemyRoutes) all.insert(all.end(), route.begin(), route.end());
  for (const auto* list : {&city.policeSpawns, &city.playerSpawns, &city.parkedCars}) {
    all.insert(all.end(), list->begin(), list->end());
  }
  for (const Placement& p : all)
    EXPECT_TRUE(OnWalkable(city.walkable, p.position)) << p.position.x << "," << p.position.z;
}

TEST(CityLayout, WalkableSurfaceLeavesOutBuildingsRampsTreesAndWater) {
  const CityLayout& city = City();
  for (const content::Building& b : city.buildings)
    EXPECT_FALSE(OnWalkable(city.walkable, b.box.center * Vec3{1, 0, 1}));
  for (const content::Ramp& r : city.ramps) EXPECT_FALSE(OnWalkable(city.walkable, r.center));
  for (const content::Tree& t : city.trees) EXPECT_FALSE(OnWalkable(city.walkable, t.base));
  for (const Box& w : city.water) EXPECT_FALSE(OnWalkable(city.walkable, w.center * Vec3{1, 0, 1}));
  for (size_t i = 0; i + 2 < city.walkable.indices.size(); i += 3) {
    const Vec3 a = city.walkable.vertices[static_cast<size_t>(city.walkable.indices[i])];
    const Vec3 b = city.walkable.vertices[static_cast<size_t>(city.walkable.indices[i + 1])];
    const Vec3 c = city.walkable.vertices[static_cast<size_t>(city.walkable.indices[i + 2])];
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3 << " faces down";
  }
}

TEST(CityLayout, TrafficAndEnemyRoutesDriveStraightBetweenPointsWithoutHittingAnything) {
  const CityLayout& city = City();
  const std::vector<Box> obstacles = Obstacles(city);
  ASSERT_FALSE(city.traffic.empty());
  for (const content::TrafficRoute& route : city.traffic) ExpectLoopDrivable(route.points, obstacles, "traffic");
  for (const auto& route : city.enemyRoutes) ExpectLoopDrivable(route, obstacles, "enemy");
}

TEST(CityLayout, TrafficRoutesAreClosedLoopsWithValidWaitPointsAndSlots) {
  for (const content::TrafficRoute& route : City().traffic) {
    const int count = static_cast<int>(route.points.size());
    ASSERT_GE(count, 8);
    // Closed: the last point leads back to the first like any other step of the loop.
    EXPECT_LT(engine::Distance(route.points.back().position, route.points.front().position), content::kCellSize);
    for (int i = 0; i < count; ++i) {
      const Placement& p = route.points[static_cast<size_t>(i)];
      const Vec3 next = route.points[static_cast<size_t>((i + 1) % count)].position;
      EXPECT_NEAR(engine::Yaw(engine::LookRotation(next - p.position)), p.yaw, 0.1f);
    }
    EXPECT_FALSE(route.waitPoints.empty());
    for (int w : route.waitPoints) EXPECT_TRUE(w >= 0 && w < count);
    ASSERT_FALSE(route.startPoints.empty());
    EXPECT_EQ(std::set<int>(route.startPoints.begin(), route.startPoints.end()).size(), route.startPoints.size());
    for (int s : route.startPoints) EXPECT_TRUE(s >= 0 && s < count);
  }
}

/// A car's obstacle ray looks only ahead in its own lane. Lanes of different loops never come
/// near each other, and each loop leaves far more room than its cars need, so no ring of cars can
/// stand waiting for each other.
TEST(CityLayout, TrafficLoopsNeverShareOrCrossALaneAndLeaveRoomForTheirCars) {
  const std::vector<content::TrafficRoute>& routes = City().traffic;
  for (size_t i = 0; i < routes.size(); ++i) {
    for (size_t j = i + 1; j < routes.size(); ++j) {
      const auto& a = routes[i].points;
      const auto& b = routes[j].points;
      for (size_t s = 0; s < a.size(); ++s) {
        for (size_t t = 0; t < b.size(); ++t) {
          const float d = SegmentDistance(a[s].position, a[(s + 1) % a.size()].position, b[t].position,
                                          b[(t + 1) % b.size()].position);
          ASSERT_GE(d, 4.0f * kCarHalfWidth) << "routes " << i << " and " << j;
        }
      }
    }
  }
  for (const content::TrafficRoute& route : routes) {
    float length = 0.0f;
    for (size_t i = 0; i < route.points.size(); ++i) {
      length += engine::Distance(route.points[i].position, route.points[(i + 1) % route.points.size()].position);
    }
    EXPECT_GE(length / static_cast<float>(route.startPoints.size()), 100.0f);
  }
}

TEST(CityLayout, ParkedCarsStandClearOfTheTrafficLanes) {
  const CityLayout& city = City();
  EXPECT_GE(city.parkedCars.size(), 20u);
  for (const Placement& parked : city.parkedCars) {
    for (const content::TrafficRoute& route : city.traffic) {
      for (size_t i = 0; i < route.points.size(); ++i) {
        const float d = PointSegmentDistance(parked.position, route.points[i].position,
                                             route.points[(i + 1) % route.points.size()].position);
        ASSERT_GE(d, 2.5f * kCarHalfWidth) << parked.position.x << "," << parked.position.z;
      }
    }
  }
}

bool OnRoad(const CityLayout& city, Vec3 p) {
  return std::any_of(city.roads.begin(), city.roads.end(), [&](const Box& road) { return InsideXZ(road, p); });
}

TEST(CityLayout, SpawnPointsAreOnRoadsAndSpreadOverTheCity) {
  const CityLayout& city = City();
  ASSERT_GE(city.policeSpawns.size(), 12u);
  ASSERT_GE(city.playerSpawns.size(), 4u);
  std::set<int> quadrants;
  for (const Placement& p : city.policeSpawns) {
    EXPECT_TRUE(OnRoad(city, p.position));
    quadrants.insert((p.position.x > 0 ? 1 : 0) + (p.position.z > 0 ? 2 : 0));
  }
  EXPECT_EQ(quadrants.size(), 4u);
  for (const Placement& p : city.playerSpawns) EXPECT_TRUE(OnRoad(city, p.position));
  for (const Placement& p : city.parkedCars) EXPECT_TRUE(OnRoad(city, p.position));
  // Police come from beyond 35 units of the player, so a city needs points that far apart.
  float farthest = 0.0f;
  for (const Placement& p : city.policeSpawns) farthest = std::max(farthest, engine::Distance(p.position, {}));
  EXPECT_GT(farthest, 200.0f);
}

float DistanceXZ(const Box& box, Vec3 p) {
  const float dx = std::max(0.0f, std::abs(p.x - box.center.x) - 0.5f * box.size.x);
  const float dz = std::max(0.0f, std::abs(p.z - box.center.z) - 0.5f * box.size.z);
  return std::hypot(dx, dz);
}

// A fair start: nose along the road at its right-hand kerb, so oncoming traffic passes well clear on
// the left; two cells of land at least from any water, so the first turn cannot run into the canal;
// and nothing parked in the way.
TEST(CityLayout, PlayerSpawnsGiveAFairStart) {
  const CityLayout& city = City();
  for (const Placement& p : city.playerSpawns) {
    SCOPED_TRACE(testing::Message() << "spawn at " << p.position.x << ", " << p.position.z << " facing " << p.yaw);
    EXPECT_TRUE(OnRoad(city, p.position));
    ASSERT_NEAR(std::remainder(p.yaw, 90.0f), 0.0f, 0.01f) << "along a street of the grid";
    const Vec3 right = engine::AngleAxis(p.yaw, engine::kUp) * engine::kRight;
    const float across = std::abs(right.x) > 0.5f ? p.position.x * right.x : p.position.z * right.z;
    const float fromCentreLine = std::remainder(across - 0.5f * content::kCellSize, content::kCellSize);
    EXPECT_GE(fromCentreLine, content::kLaneOffset) << "right of the lane's middle";
    EXPECT_LE(fromCentreLine, 0.5f * content::kCellSize - kCarHalfWidth) << "and on the road";
    for (const Box& water : city.water) EXPECT_GE(DistanceXZ(water, p.position), 2.0f * content::kCellSize);
    // Nothing parked beside the car either way it may turn first.
    for (const Placement& parked : city.parkedCars)
      EXPECT_GE(engine::Distance(parked.position, p.position), 0.5f * content::kCellSize);
  }
}

TEST(CityLayout, EnemyRoutesCrossTheWholeCity) {
  const CityLayout& city = City();
  for (const auto& route : city.enemyRoutes) {
    ASSERT_GE(route.size(), 8u);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Placement& p : route) {
      EXPECT_TRUE(OnRoad(city, p.position));
      minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
      minZ = std::min(minZ, p.position.z), maxZ = std::max(maxZ, p.position.z);
    }
    EXPECT_GT(maxX - minX, 0.6f * city.bounds.size.x);
    EXPECT_GT(maxZ - minZ, 0.6f * city.bounds.size.z);
  }
}

TEST(CityLayout, BuildingsVaryAndMergeIntoFewerColliders) {
  const CityLayout& city = City();
  std::set<float> heights;
  std::set<int> colours;
  for (const content::Building& b : city.buildings) heights.insert(b.box.size.y), colours.insert(b.colour);
  EXPECT_GE(heights.size(), 5u);
  EXPECT_EQ(colours.size(), static_cast<size_t>(content::kBuildingColours));
  // The colliders of the blocks, as tall as a storey at least and wider than a tree trunk.
  const auto blocks = std::count_if(city.colliders.begin(), city.colliders.end(), [](const Box& c) {
    return std::abs(c.center.y - 0.5f * c.size.y) < 0.01f && c.size.y >= content::kStoreyHeight && c.size.x > 2.0f;
  });
  EXPECT_LT(static_cast<size_t>(blocks), city.buildings.size() / 2);
  // Every building stands inside a collider as tall as it.
  for (const content::Building& b : city.buildings) {
    EXPECT_TRUE(std::any_of(city.colliders.begin(), city.colliders.end(),
                            [&](const Box& c) { return InsideXZ(c, b.box.center) && c.size.y >= b.box.size.y; }));
  }
}

TEST(CityLayout, NothingHoldsUpACarOverTheWater) {
  const CityLayout& city = City();
  ASSERT_FALSE(city.water.empty());
  for (const Box& water : city.water) {
    for (const Box& collider : city.colliders) EXPECT_FALSE(InsideXZ(collider, water.center, -0.01f));
  }
}

TEST(CityLayout, IsDeterministic) {
  content::CityMapResult result = content::LoadCityMap(SIREN_CITY_MAP);
  const CityLayout again = content::BuildCityLayout(std::get<content::CityMap>(result));
  const CityLayout& city = City();
  ASSERT_EQ(again.traffic.size(), city.traffic.size());
  for (size_t i = 0; i < city.traffic.size(); ++i) {
    EXPECT_EQ(again.traffic[i].points.back().position, city.traffic[i].points.back().position);
  }
  EXPECT_EQ(again.buildings.back().box.center, city.buildings.back().box.center);
  EXPECT_EQ(again.parkedCars.back().position, city.parkedCars.back().position);
}

// One block ringed by road: its loop runs clockwise in the lane next to the kerb, which is the
// right-hand lane, and waits before the junctions where side streets leave the ring.
TEST(CityLayout, ALoopDrivesOnTheRightAndWaitsBeforeJunctions) {
  const content::CityMap map = Parse(
      "..|....\n"
      "==+==+=\n"
      "..|##|.\n"
      "..|##|.\n"
      "..+==+.\n");
  const CityLayout city = content::BuildCityLayout(map);
  ASSERT_EQ(city.traffic.size(), 1u);
  const content::TrafficRoute& loop = city.traffic[0];
  const float lane = 0.5f * content::kCellSize - content::kLaneOffset;
  const Vec3 northWestKerb = content::CellCenter(map, 3, 2) + Vec3{-8, 0, 8};
  // Along the north side the loop heads east, on the side of the road next to the block.
  const Placement& first = loop.points[0];
  EXPECT_NEAR(first.position.x, northWestKerb.x, 0.01f);
  EXPECT_NEAR(first.position.z, northWestKerb.z + lane, 0.01f);
  EXPECT_NEAR(first.yaw, 90.0f, 0.01f);
  // Two corners are junctions, the north-west one (roads leave north and west) and the north-east one
  // (a road leaves east); the plain bends at the south corners get no wait.
  std::vector<Vec3> waits;
  for (int w : loop.waitPoints) waits.push_back(loop.points[static_cast<size_t>(w)].position);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_NEAR(waits[0].z, first.position.z, 0.01f);
  EXPECT_LT(waits[0].x, content::CellCenter(map, 5, 1).x - 8.0f);
  EXPECT_NEAR(waits[1].x, northWestKerb.x - lane, 0.01f);
  EXPECT_LT(waits[1].z, content::CellCenter(map, 2, 1).z - 8.0f);
  // The first slot car stands before its start point and faces back along the route (its nose is -Z).
  const Placement car = content::TrafficSlotCar(loop, 0);
  const int start = loop.startPoints[0];
  const Placement& before = loop.points[static_cast<size_t>(start == 0 ? loop.points.size() - 1 : start - 1)];
  EXPECT_EQ(car.position, before.position);
  EXPECT_NEAR(std::fmod(car.yaw - before.yaw + 360.0f, 360.0f), 180.0f, 0.01f);
}

}  // namespace
