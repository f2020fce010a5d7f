#pragma once
// The city as plain data, derived from a CityMap: what the renderer draws, what the physics turns into
// static bodies, what the navigation mesh is baked from, and the routes and spawn points the play
// scenes hand to their scripts. Everything is deterministic: the same map gives the same layout.
//
// World placement: the map is centred on the origin, its first row is the north edge (+z), its first
// column the west edge (-x). The ground's top is y = 0 everywhere on land; water lies below it.
// A yaw is in degrees, clockwise seen from above, 0 facing +z (north), as engine::Yaw reports it.
#include <array>
#include <vector>

#include "content/city/CityMap.h"
#include "engine/core/Math.h"

namespace content {

inline constexpr float kCellSize = 16.0f;      ///< world units per map cell; a road cell holds two lanes
inline constexpr float kLaneOffset = 3.5f;     ///< a traffic car drives this far right of the centre line
inline constexpr float kSidewalkWidth = 3.0f;  ///< buildings stand this far back from the kerb
inline constexpr float kStoreyHeight = 4.0f;   ///< a building of tier n is n storeys tall
inline constexpr float kWaterLevel = -3.0f;    ///< the water surface; a car that falls in sinks below -5
inline constexpr int kBuildingColours = 6;     ///< colour variants 0 .. kBuildingColours - 1
inline constexpr int kEnemyRouteCount = 3;

/// An axis-aligned box given by its centre and full size. Flat surfaces have size.y = 0 and lie at y = 0.
struct Box {
  engine::Vec3 center{};
  engine::Vec3 size{};
};

/// A position with the heading an object placed there faces (for a car: where its nose points).
struct Placement {
  engine::Vec3 position{};
  float yaw = 0.0f;
};

struct Building {
  Box box;  ///< stands on y = 0; box.size.y is its height
  int colour = 0;
};

/// A white road line on the ground: a segment at y = 0 with a width (centre dashes, stop lines).
struct Marking {
  engine::Vec3 from{};
  engine::Vec3 to{};
  float width = 0.0f;
};

/// A wedge standing on the ground: it rises from 0 at its low edge to `height` at its high edge,
/// `yaw` pointing uphill. `center` is the middle of its footprint at y = 0.
struct Ramp {
  engine::Vec3 center{};
  float yaw = 0.0f;
  float width = 0.0f;
  float length = 0.0f;
  float height = 0.0f;
};

struct Tree {
  engine::Vec3 base{};  ///< foot of the trunk on the ground
  float crownRadius = 0.0f;
  float height = 0.0f;
};

/// A loop of route points along the right-hand lane. Each point's yaw faces the next point.
struct TrafficRoute {
  std::vector<Placement> points;
  std::vector<int> waitPoints;   ///< indices into points: the stop lines before junctions
  std::vector<int> startPoints;  ///< one per slot: the point the slot's car heads for first
};

/// Triangles on which cars and agents can drive: roads, bridges, sidewalks, parks and plazas, without
/// buildings, trees, ramps or water. Three indices (a, b, c) per triangle, wound clockwise seen from
/// above, so that (b - a) x (c - a) points up.
struct WalkableMesh {
  std::vector<engine::Vec3> vertices;
  std::vector<int> indices;
};

struct CityLayout {
  Box bounds;    ///< the whole map at ground level
  Box playArea;  ///< inside the city's boundary: everywhere the player's car can go

  // What the renderer draws.
  std::vector<Building> buildings;
  std::vector<Box> roads;      ///< asphalt, including junctions and bridge decks
  std::vector<Box> sidewalks;  ///< paving around the buildings of each block and open plazas
  std::vector<Box> parks;      ///< grass
  std::vector<Box> water;      ///< the water surface at kWaterLevel
  std::vector<Box> quays;      ///< land slabs from below the water up to y = 0: their sides are the quay walls
  std::vector<Box> seaWall;    ///< round the map, just outside its edge; the sea lies beyond
  std::vector<Marking> markings;
  std::vector<Ramp> ramps;
  std::vector<Tree> trees;

  // What the physics makes static: land slabs, one box per building block, bridge railings, tree
  // trunks and the sea wall. Ramps are wedges and come from `ramps`.
  std::vector<Box> colliders;

  WalkableMesh walkable;

  // Scene data for the play scenes.
  std::vector<TrafficRoute> traffic;
  std::array<std::vector<Placement>, kEnemyRouteCount> enemyRoutes;  ///< closed loops on road centres
  std::vector<Placement> policeSpawns;                               ///< on roads, away from junctions
  std::vector<Placement> playerSpawns;
  std::vector<Placement> parkedCars;  ///< at the kerb, facing the way that lane drives
};

/// Derives the whole layout from a loaded map.
CityLayout BuildCityLayout(const CityMap& map);

/// Where a route slot's first car stands: on the point before its start point, turned half a turn,
/// exactly as the route places a replacement car (traffic cars drive along their local -Z).
Placement TrafficSlotCar(const TrafficRoute& route, int slot);

/// The world-space centre of map cell (column, row) at ground level.
engine::Vec3 CellCenter(const CityMap& map, int column, int row);

}  // namespace content
