#pragma once
// The play scenes' city: loaded once from assets/city.map and turned into a few merged meshes,
// one static collision group, the light and the navigation mesh.
#include <stdexcept>

#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
class NavMeshSystem;
class World;
}  // namespace engine

namespace content {

/// The map file cannot be read; what() is "file:line:column: reason".
struct CityMapError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The layout of the city map in the assets folder, read on first use; throws CityMapError.
const CityLayout& City();

/// Draws the city and makes it solid: returns the root that holds every static collider.
engine::GameObject& BuildCity(engine::World& world, const CityLayout& layout);

/// The evening light over the city: a low warm sun with shadows and a blue sky light.
void AddCityLight(engine::World& world);

/// Gives `nav` the city's walkable surface in place of the geometry it held: what the play scenes
/// bake, and what siren-bake-nav bakes while building so that they find it baked.
void AddCityWalkableSurface(engine::NavMeshSystem& nav, const CityLayout& layout);

/// Bakes the running engine's navigation mesh from the city's walkable surface.
void BakeCityNavMesh(const CityLayout& layout);

}  // namespace content
