// CPU time to build and submit one frame: 2,000 objects of 20 meshes each, with shadows. Two
// layouts: spread over the play city and seen by the game's follow camera (what the game draws),
// and packed before the camera so that every one is in view (the worst case).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/DrawFigures.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kPartsPerObject = 20;

struct Layout {
  int columns;
  float spacing;  // world units between neighbouring objects
  engine::Vec3 cameraPosition;
  engine::Vec3 cameraLooks;
  float fieldOfView;
  engine::Quat sun;
  float shadowDistance;
};

// The play city is 40 x 40 cells of 16 units centred on the origin; the follow camera looks at
// the car from 62 up and 24 behind with a 36 degree view, under the evening sun.
const Layout kCity{
    50,    640.0f / 50.0f, {0.0f, 62.0f, -24.0f}, {0.0f, -62.0f, 24.0f}, 36.0f, engine::FromEuler(50.0f, 60.0f, 0.0f),
    160.0f};
// Every object in view and in the shadow map: a packed car park seen from high above.
const Layout kAllInView{
    50,    3.0f, {0.0f, 130.0f, -110.0f}, {0.0f, -130.0f, 110.0f}, 60.0f, engine::LookRotation({0.3f, -1.0f, 0.4f}),
    240.0f};

void AddObjects(engine::World& world, const Layout& layout) {
  std::vector<engine::MeshPtr> parts;
  std::vector<engine::MaterialPtr> paints;
  for (int i = 0; i < kPartsPerObject; ++i) {
    parts.push_back(engine::Mesh::box({0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.5f}));
    paints.push_back(engine::Material::create({0.05f * static_cast<float>(i), 0.5f, 0.8f, 1.0f}));
  }
  const int rows = kObjects / layout.columns;
  for (int b = 0; b < kObjects; ++b) {
    auto& car = world.create("Car");
    float x = (static_cast<float>(b % layout.columns) - 0.5f * static_cast<float>(layout.columns - 1)) * layout.spacing;
    float z = (static_cast<float>(b / layout.columns) - 0.5f * static_cast<float>(rows - 1)) * layout.spacing;
    car.transform().setPosition({x, 0, z});
    for (int i = 0; i < kPartsPerObject; ++i) {
      auto& part = world.create("Part", &car.transform());
      part.transform().setLocalPosition({0, 0.1f * static_cast<float>(i), 0});
      part.addComponent<engine::MeshRenderer>(parts[i], paints[i]);
    }
  }
}

// CPU time of every thread of the process: the game's, the driver's and the rasteriser's.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Frame(benchmark::State& state, const Layout& layout) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  auto window = engine::Window::open({1280, 720, false, "bench"});
  auto engine = std::make_unique<engine::Engine>(1);
  auto& renderer = engine->addSystem(engine::RenderSystem::createGl());
  auto& world = engine->world();
  auto& cam = world.create("Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(layout.cameraPosition);
  cam.transform().setRotation(engine::LookRotation(layout.cameraLooks));
  auto& lens = cam.addComponent<engine::Camera>();
  lens.setFieldOfView(layout.fieldOfView);
  lens.setClipPlanes(1.0f, 600.0f);
  auto& sun = world.create("Sun");
  sun.transform().setRotation(layout.sun);
  sun.addComponent<engine::Light>().setShadowDistance(layout.shadowDistance);
  AddObjects(world, layout);
  // Only building and submitting is timed; the software rasteriser's work at the swap is not.
  // The process's CPU time is kept as well, the driver's thread included: while building and
  // submitting, and over the whole frame with the swap.
  double submitCpu = 0.0;
  double frameCpu = 0.0;
  for (auto _ : state) {
    double cpuAtStart = ProcessCpuMs();
    auto start = std::chrono::steady_clock::now();
    renderer.lateFrame(1.0f / 60.0f, 0.5f);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    submitCpu += ProcessCpuMs() - cpuAtStart;
    window->swap();
    frameCpu += ProcessCpuMs() - cpuAtStart;
  }
  state.counters["process_cpu_submit_ms"] = benchmark::Counter(submitCpu, benchmark::Counter::kAvgIterations);
  state.counters["process_cpu_frame_ms"] = benchmark::Counter(frameCpu, benchmark::Counter::kAvgIterations);
  bench::ReportDrawFigures(state, renderer.stats());
  engine.reset();
}

void BM_FrameOf2000BoxesInTheCity(benchmark::State& state) { Frame(state, kCity); }
void BM_FrameOf2000BoxesAllInView(benchmark::State& state) { Frame(state, kAllInView); }
BENCHMARK(BM_FrameOf2000BoxesInTheCity)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FrameOf2000BoxesAllInView)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
