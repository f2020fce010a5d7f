#include "content/City.h"

#include <variant>

#include "content/CityMeshes.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Assets.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshTiles.h"
#include "engine/render/RenderSystem.h"

namespace content {

namespace {

constexpr const char* kMapFile = "city.map";

CityLayout LoadLayout() {
  CityMapResult result = LoadCityMap(engine::Assets::path(kMapFile).string());
  if (const MapError* error = std::get_if<MapError>(&result)) throw CityMapError(error->message());
  return BuildCityLayout(std::get<CityMap>(result));
}

// The camera sees a few tiles of the city and the shadow map a few more; the rest is left out.
constexpr float kDrawingTile = 64.0f;

void AddDrawing(engine::GameObject& root, const char* name, const engine::MeshPtr& mesh,
                const engine::MaterialPtr& material, bool castShadows) {
  for (engine::MeshPtr& tile : engine::SplitIntoTiles(*mesh, kDrawingTile)) {
    engine::GameObject& part = root.world().create(name, &root.transform());
    auto& renderer = part.addComponent<engine::MeshRenderer>(std::move(tile), material);
    renderer.setCastShadows(castShadows);
    renderer.setStill(true);  // the city stands: its shadows are drawn once, not every frame
  }
}

// Every box on the root itself, so the physics groups the whole static city into a few bodies.
void AddColliders(engine::GameObject& root, const CityLayout& layout) {
  for (const Box& box : layout.colliders) {
    auto& collider = root.addComponent<engine::BoxCollider>();
    collider.setCenter(box.center);
    collider.setSize(box.size);
  }
  engine::MeshPtr ramps = RampMesh(layout);
  std::vector<engine::Vec3> vertices;
  vertices.reserve(ramps->vertices().size());
  for (const engine::Vertex& v : ramps->vertices()) vertices.push_back(v.position);
  root.addComponent<engine::MeshCollider>().setMesh(std::move(vertices), ramps->indices());
}

}  // namespace

const CityLayout& City() {
  static const CityLayout layout = LoadLayout();
  return layout;
}

engine::GameObject& BuildCity(engine::World& world, const CityLayout& layout) {
  engine::GameObject& root = world.create("City");
  AddDrawing(root, "Ground", GroundMesh(layout), engine::Material::create(), true);
  // The buildings open round the cars a player must see whenever they stand in front of them.
  engine::MaterialPtr buildings = engine::Material::create(engine::Vec4(1.0f), WindowTexture());
  buildings->setCutsAway(true);
  AddDrawing(root, "Buildings", BuildingMesh(layout), buildings, true);
  AddDrawing(root, "Harbour", WaterMesh(layout), engine::Material::create(), false);
  // One piece, not tiles: a few large quads, which cost next to nothing where they are out of view.
  world.create("Sea", &root.transform())
      .addComponent<engine::MeshRenderer>(SeaMesh(layout), engine::Material::create())
      .setCastShadows(false);
  AddColliders(root, layout);
  return root;
}

void AddCityLight(engine::World& world) {
  engine::GameObject& sun = world.create("Evening Sun");
  // Low in the west-south-west, so the towers throw long shadows across the streets.
  sun.transform().setRotation(engine::FromEuler(50.0f, 60.0f, 0.0f));
  auto& light = sun.addComponent<engine::Light>();
  light.setColor({1.0f, 0.8f, 0.62f});
  light.setIntensity(1.0f);
  light.setShadows(true);
  light.setShadowDistance(160.0f);
  if (engine::RenderSystem* renderer = engine::CurrentRenderSystem()) renderer->setAmbientLight({0.36f, 0.4f, 0.56f});
}

void AddCityWalkableSurface(engine::NavMeshSystem& nav, const CityLayout& layout) {
  nav.clear();
  std::vector<uint32_t> indices(layout.walkable.indices.begin(), layout.walkable.indices.end());
  nav.addWalkableGeometry(layout.walkable.vertices, indices);
}

void BakeCityNavMesh(const CityLayout& layout) {
  engine::NavMeshSystem& nav = engine::NavMeshSystem::get();
  AddCityWalkableSurface(nav, layout);
  nav.bake();
}

}  // namespace content
