#pragma once
// The merged meshes of the city: everything on the ground in one, the buildings with their window
// texture in another, the harbour water in a third and the sea round it in a fourth, so the whole
// city is four draw calls.
#include "content/city/CityLayout.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

engine::MeshPtr GroundMesh(const CityLayout& layout);
engine::MeshPtr BuildingMesh(const CityLayout& layout);
engine::MeshPtr WaterMesh(const CityLayout& layout);
/// The open sea round the map, out past every camera's view.
engine::MeshPtr SeaMesh(const CityLayout& layout);
/// The ramps as wedges standing on the ground, as the collider needs them too.
engine::MeshPtr RampMesh(const CityLayout& layout);

/// Facades: rows of lit and dark windows over a plain strip that the roofs sample.
engine::TexturePtr WindowTexture();

}  // namespace content
