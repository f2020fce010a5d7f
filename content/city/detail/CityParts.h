#pragma once
// The steps of BuildCityLayout, one file each. Later steps read what earlier ones produced:
// the walkable surface leaves out the buildings, trees and ramps placed before it.
#include "content/city/CityLayout.h"

namespace content::detail {

/// Road, sidewalk, park and water surfaces, land slabs, bridge decks and railings, the sea wall, road
/// markings.
void BuildGround(const CityMap& map, CityLayout& layout);
/// The play area: the map less the row of buildings along each edge that is built up all along.
void BuildPlayArea(const CityMap& map, CityLayout& layout);
/// Buildings by lot and one collider per block part.
void BuildBuildings(const CityMap& map, CityLayout& layout);
/// Park trees with their trunk colliders, and the ramps.
void BuildParkFeatures(const CityMap& map, CityLayout& layout);
/// The walkable triangles: land minus buildings, trunks and ramps.
void BuildWalkable(const CityMap& map, CityLayout& layout);
/// Traffic loops around the blocks, driving on the right.
void BuildTrafficRoutes(const CityMap& map, CityLayout& layout);
/// The three enemy loops through the city.
void BuildEnemyRoutes(const CityMap& map, CityLayout& layout);
/// Police and player spawn points and the parked cars.
void BuildSpawns(const CityMap& map, CityLayout& layout);

}  // namespace content::detail
