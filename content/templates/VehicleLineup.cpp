// vehicle-lineup FILE.png: every kind of vehicle side by side on asphalt, seen from above under the
// game's sun, to judge the models at a glance (needs a display; under Xvfb in scripts).
#include <cstdio>
#include <memory>

#include "Script/AI/Helicopter.h"
#include "Script/Tags.h"
#include "content/Library.h"
#include "content/Look.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace {

using engine::Vec3;

// Centres the row on x = 0: six vehicles start at -6.5 * 5 / 2 = -16.25 and end at 16.25. An empty
// row places nothing, as the loop never runs.
void Row(engine::World& world, const std::vector<const engine::Template*>& row, float z, float yaw) {
  float spacing = 6.5f;
  float x = -spacing * static_cast<float>(row.size() - 1) * 0.5f;
  for (const engine::Template* t : row) {
    world.instantiate(*t, {x, 0.0f, z}, engine::AngleAxis(yaw, engine::kUp));
    x += spacing;
  }
}

void Ground(engine::World& world) {
  auto asphalt = engine::Material::create({0.32f, 0.33f, 0.35f, 1.0f}, content::look::AsphaltTexture());
  world.create("Ground").addComponent<engine::MeshRenderer>(engine::Mesh::plane({120.0f, 90.0f}), asphalt);
  auto paint = engine::Material::create({0.92f, 0.92f, 0.88f, 1.0f});
  // The rows stand at z = 9, 0 and -9, so these lines fall halfway between them and beyond the
  // last.
  for (float z : {-13.5f, -4.5f, 4.5f}) {
    for (float x = -40.0f; x <= 40.0f; x += 6.0f) {
      auto& dash = world.create("Lane");
      // Raised slightly so that the paint does not flicker against the asphalt at the same height.
      dash.transform().setPosition({x, 0.01f, z});
      dash.addComponent<engine::MeshRenderer>(engine::Mesh::plane({3.0f, 0.25f}), paint);
    }
  }
}

void Scene(engine::World& world) {
  const content::Templates& t = content::GameTemplates();
  Ground(world);
  std::vector<const engine::Template*> garage, opponents, traffic;
  // Bound by reference, so the address is that of the library's template and not of a loop copy.
  for (const auto& c : t.playerCars) garage.push_back(&c);
  // Fixed picks: the library must hold at least two police cars, six enemy cars and two hard ones.
  opponents = {&t.policeCars[0], &t.policeCars[1],    &t.enemyCars[0],
               &t.enemyCars[5],  &t.enemyCarsHard[0], &t.enemyCarsHard[1]};
  for (const auto& c : t.trafficCars) traffic.push_back(&c);
  for (const auto& c : t.parkedCars) traffic.push_back(&c);
  Row(world, garage, 9.0f, 0.0f);
  Row(world, opponents, 0.0f, 0.0f);
  Row(world, traffic, -9.0f, 180.0f);  // traffic and parked cars drive along their local -Z
  auto& heli = world.instantiate(t.helicopter, {0.0f, 0.0f, -17.5f}, engine::AngleAxis(90.0f, engine::kUp));
  // The template hangs the body 18 up and 10 back from its root; this brings it directly over the
  // root, low enough to stand with the other vehicles.
  heli.getComponent<Helicopter>()->Body->setLocalPosition({0.0f, 4.0f, 0.0f});

  auto& sun = world.create("Sun");
  sun.transform().setRotation(engine::LookRotation({0.35f, -1.0f, 0.45f}));
  sun.addComponent<engine::Light>().setShadowDistance(90.0f);
  auto& eye = world.create("Camera");
  eye.setTag(kTagMainCamera);
  eye.transform().setPosition({0.0f, 44.0f, -23.0f});
  // The view direction is target minus eye, here (0, -44, 18.5). Moving the camera means changing
  // the position in both lines.
  eye.transform().setRotation(engine::LookRotation(Vec3{0.0f, 0.0f, -4.5f} - Vec3{0.0f, 44.0f, -23.0f}));
  auto& camera = eye.addComponent<engine::Camera>();
  camera.setFieldOfView(42.0f);
  camera.setBackgroundColor({0.3f, 0.42f, 0.55f, 1.0f});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vehicle-lineup FILE.png\n");
    return 2;
  }
  // Declared before the engine, so it is destroyed after it and the renderer goes while its window
  // still exists.
  auto window = engine::Window::open({1280, 800, false, "Siren City vehicles"});
  if (!window) return 1;
  window->pollEvents();
  engine::Engine engine(1);
  auto gl = engine::RenderSystem::createGl();
  if (!gl) return 1;
  engine.addSystem(std::move(gl));
  try {
    Scene(engine.world());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  engine.run(3);
  // Captured before the swap, since OpenGL leaves the back buffer undefined after one. A failed
  // capture becomes exit code 1.
  bool ok = engine::captureScreenshot(argv[1]);
  window->swap();
  return ok ? 0 : 1;
}
