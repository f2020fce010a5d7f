/*
 * Bakes small maps into a navigation mesh and checks nearest-point, straight-line and path queries
 * against positions worked out from the map's edges. Each test makes an Engine first, gets the
 * mesh system through NavMeshSystem::get(), registers geometry and bakes before it queries.
 * Walkable ground ends one agent radius short of the map's edges, so expected points add or
 * subtract that radius, with a tolerance for the mesh's rough fit.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/engine/nav/TestMap.h"

using engine::NavBakeSettings;
using engine::NavMeshSystem;
using engine::Vec3;

namespace {

TEST(NavMesh, NearestPointKeepsTheAgentRadiusFromEveryEdge) {
  engine::Engine engine;
  NavMeshSystem& nav = NavMeshSystem::get();
  test::AddSquareWithBuilding(nav);
  ASSERT_TRUE(nav.bake());
  const float r = nav.settings().agentRadius;

  struct Case {
    Vec3 query;
    Vec3 expected;
  };
  // The second query is 2 units from the building's face at x 4, 6 from the one at x -4 and 8 from
  // the ends, so it should come out at 4 plus the radius.
  for (const Case& c : {Case{{-10, 0, 3}, {-10, 0, 3}},     // on the ground
                        Case{{2, 0, 0}, {4 + r, 0, 0}},     // inside the building
                        Case{{30, 0, 5}, {20 - r, 0, 5}},   // outside the map
                        Case{{-10, 3, 3}, {-10, 0, 3}}}) {  // above the ground
    std::optional<Vec3> p = nav.findNearest(c.query);
    ASSERT_TRUE(p) << c.query.x << "," << c.query.z;
    EXPECT_NEAR(p->x, c.expected.x, 0.35f);
    EXPECT_NEAR(p->z, c.expected.z, 0.35f);
    EXPECT_NEAR(p->y, 0.0f, 0.3f);
  }
  // The map ends at x 20, 40 units short of this query, so a reach of 10 finds nothing.
  EXPECT_FALSE(nav.findNearest({60, 0, 0}, 10.0f)) << "further than the search reach";
}

TEST(NavMesh, StraightPathsAreClearOnlyOverOpenGround) {
  engine::Engine engine;
  NavMeshSystem& nav = NavMeshSystem::get();
  test::AddSquareWithBuilding(nav);
  ASSERT_TRUE(nav.bake());
  EXPECT_TRUE(nav.isStraightPathClear({-10, 0, -15}, {10, 0, -15}));
  EXPECT_TRUE(nav.isStraightPathClear({-10, 0, 0}, {-10, 0, 15}));
  EXPECT_FALSE(nav.isStraightPathClear({-10, 0, 0}, {10, 0, 0})) << "through the building";
  EXPECT_FALSE(nav.isStraightPathClear({-10, 0, 0}, {40, 0, 0})) << "off the map";
  EXPECT_FALSE(nav.isStraightPathClear({0, 0, 0}, {10, 0, 0})) << "starting inside the building";
}

TEST(NavMesh, PathsGoAroundBuildingsCornerByCorner) {
  engine::Engine engine;
  NavMeshSystem& nav = NavMeshSystem::get();
  // The square with its building, and an island across the water that no path reaches.
  test::AddSquareWithBuilding(nav);
  test::AddGround(nav, {{40, -5, 50, 5}});
  ASSERT_TRUE(nav.bake());
  const float r = nav.settings().agentRadius;

  std::vector<Vec3> corners;
  // Both ends have z 2, within the building's span of -8 to 8, so the direct line is blocked.
  // Going round by z 8 is shorter, though the check on abs(z) below accepts either side.
  ASSERT_TRUE(nav.findPath({-10, 0, 2}, {10, 0, 2}, corners));
  ASSERT_GE(corners.size(), 4u) << "two corners of the building in between";
  EXPECT_NEAR(glm::distance(corners.front(), Vec3(-10, 0, 2)), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(corners.back(), Vec3(10, 0, 2)), 0.0f, 0.3f);
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_TRUE(nav.isStraightPathClear(corners[i - 1], corners[i])) << "leg " << i;
  }
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    EXPECT_NEAR(std::abs(corners[i].z), 8 + r, 0.35f) << "hugs the building's near side";
  }

  // A goal that is on the mesh but cut off still returns true, with a partial path.
  ASSERT_TRUE(nav.findPath({-10, 0, 0}, {45, 0, 0}, corners)) << "the island is unreachable";
  EXPECT_NEAR(corners.back().x, 20 - r, 0.35f) << "ends at the reachable point nearest it";
  // The goal is 30 units past the island's edge at x 50. The vector still holds the previous path,
  // so the failed call has to empty it.
  EXPECT_FALSE(nav.findPath({-10, 0, 0}, {80, 0, 0}, corners)) << "the goal lies off the mesh";
  EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, AcceptsEitherWindingAndRejectsSteepSlopes) {
  struct Case {
    const char* name;
    float rise;  // over a run of 10
    bool reversed;
    bool walkable;
  };
  // A rise of 4 over 10 is about 22 degrees and 20 over 10 about 63, so the two ramps lie on
  // either side of the default slope limit.
  for (const Case& c : {Case{"flat, clockwise", 0.0f, false, true}, Case{"flat, anticlockwise", 0.0f, true, true},
                        Case{"gentle ramp", 4.0f, true, true}, Case{"steep ramp", 20.0f, false, false}}) {
    engine::Engine engine;
    NavMeshSystem& nav = NavMeshSystem::get();
    std::vector<Vec3> v{{0, 0, 0}, {0, c.rise, 10}, {10, c.rise, 10}, {10, 0, 0}};
    std::vector<uint32_t> idx =
        c.reversed ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    nav.addWalkableGeometry(v, idx);
    EXPECT_EQ(nav.bake(), c.walkable) << c.name;
    EXPECT_EQ(nav.findNearest({5, c.rise / 2, 5}).has_value(), c.walkable) << c.name;
  }
}

TEST(NavMesh, BadInputBakesNothingAndQueriesStayEmpty) {
  engine::Engine engine;
  NavMeshSystem& nav = NavMeshSystem::get();
  // Indices past the vertices and a dangling index are skipped; nothing walkable is left.
  nav.addWalkableGeometry({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, {0, 1, 7, 2});
  EXPECT_FALSE(nav.bake());
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_FALSE(nav.findNearest({1, 0, 1}));
  EXPECT_FALSE(nav.isStraightPathClear({1, 0, 1}, {2, 0, 2}));
  // Starts with a point in it to show that a failed search clears old contents.
  std::vector<Vec3> corners{{1, 0, 1}};
  EXPECT_FALSE(nav.findPath({1, 0, 1}, {2, 0, 2}, corners));
  EXPECT_TRUE(corners.empty());

  test::AddSquareWithBuilding(nav);
  // A radius of 30 is more than half the 40-unit square and leaves no ground; a cell of 0.001
  // would need 40,000 cells along each side. Failed bakes must keep the registered geometry, since
  // the last bake uses it.
  for (NavBakeSettings bad : {NavBakeSettings{.cellSize = 0.0f}, NavBakeSettings{.maxSlopeDegrees = 90.0f},
                              NavBakeSettings{.agentRadius = 30.0f}, NavBakeSettings{.cellSize = 0.001f}}) {
    EXPECT_FALSE(nav.bake(bad));
    EXPECT_FALSE(nav.hasMesh());
  }
  EXPECT_TRUE(nav.bake()) << "the good geometry added later still bakes";
}

TEST(NavMesh, UnloadingTheSceneDropsTheMeshAndItsGeometry) {
  engine::Engine engine;
  engine.registerScene(2, [](engine::World&) {});
  NavMeshSystem& nav = NavMeshSystem::get();
  test::AddSquareWithBuilding(nav);
  ASSERT_TRUE(nav.bake());
  engine.loadSceneNow(2);
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_FALSE(nav.findNearest({-10, 0, 0}));
  EXPECT_FALSE(nav.bake()) << "the old scene's geometry is gone too";
}

}  // namespace
