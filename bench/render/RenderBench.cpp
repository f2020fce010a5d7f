// CPU time to build and submit one frame: 2,000 objects of 20 meshes each, with shadows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

void BM_FrameOf2000BoxesOf20Meshes(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  auto window = engine::Window::open({1280, 720, false, "bench"});
  auto engine = std::make_unique<engine::Engine>(1);
  auto& renderer = engine->addSystem(engine::RenderSystem::createGl());
  auto& world = engine->world();
  auto& cam = world.create("Camera");
  cam.transform().setPosition({0, 80, -60});
  cam.transform().setRotation(engine::LookRotation({0, -80, 60}));
  cam.addComponent<engine::Camera>();
  auto& sun = world.create("Sun");
  sun.transform().setRotation(engine::LookRotation({0.3f, -1.0f, 0.4f}));
  sun.addComponent<engine::Light>();
  std::vector<engine::MeshPtr> parts;
  std::vector<engine::MaterialPtr> paints;
  for (int i = 0; i < 20; ++i) {
    parts.push_back(engine::Mesh::box({0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.5f}));
    paints.push_back(engine::Material::create({0.05f * static_cast<float>(i), 0.5f, 0.8f, 1.0f}));
  }
  for (int b = 0; b < 2000; ++b) {
    auto& car = world.create("Car");
    car.transform().setPosition({static_cast<float>(b % 50) * 3.0f - 75.0f, 0, static_cast<float>(b / 50) * 3.0f});
    for (int i = 0; i < 20; ++i) {
      auto& part = world.create("Part", &car.transform());
      part.transform().setLocalPosition({0, 0.1f * static_cast<float>(i), 0});
      part.addComponent<engine::MeshRenderer>(parts[i], paints[i]);
    }
  }
  // Only building and submitting is timed; the software rasteriser's work at the swap is not.
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    renderer.lateFrame(1.0f / 60.0f, 0.5f);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    window->swap();
  }
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  engine.reset();
}
BENCHMARK(BM_FrameOf2000BoxesOf20Meshes)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
