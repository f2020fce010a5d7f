#pragma once
// The merged meshes of the city: everything flat on the ground in one, what stands up from it (the
// buildings with their roofs and window texture, the trees) in another, the harbour water in a
// third, each cut into tiles, and the sea round it in a fourth, so the city is a few draw calls.
#include "content/city/CityLayout.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

engine::MeshPtr GroundMesh(const CityLayout& layout);
/// The buildings, their roofs and the trees: what can stand between the camera and a car.
engine::MeshPtr BuildingMesh(const CityLayout& layout);
engine::MeshPtr WaterMesh(const CityLayout& layout);
/// The open sea round the map, out past every camera's view.
engine::MeshPtr SeaMesh(const CityLayout& layout);
/// The ramps as wedges standing on the ground, as the collider needs them too.
engine::MeshPtr RampMesh(const CityLayout& layout);

/// Facades: rows of lit and dark windows over a plain strip that the roofs sample.
engine::TexturePtr WindowTexture();

}  // namespace content
