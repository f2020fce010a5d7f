#pragma once
// The play scenes' city: loaded once from assets/city.map and turned into a few merged meshes,
// one static collision group, the light and the navigation mesh.
#include <stdexcept>

#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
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

/// Bakes the running engine's navigation mesh from the city's walkable surface.
void BakeCityNavMesh(const CityLayout& layout);

}  // namespace content
