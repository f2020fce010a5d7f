// The navigation costs that matter in play: baking the city when a play scene loads, and a pack of
// police re-targeted at the moving player every physics step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"

using engine::Vec3;

namespace {

constexpr float kCitySize = 600.0f;
constexpr int kBlockColumns = 6;
constexpr int kBlockRows = 5;  // 30 blocks
constexpr float kRoadWidth = 12.0f;
const engine::NavBakeSettings kCarSettings{.agentRadius = 1.5f};

float RoadStart(int index, int blocks) {
  float block = (kCitySize - (blocks + 1) * kRoadWidth) / blocks;
  return index * (block + kRoadWidth);
}

// A grid of roads round the blocks, each road one long rectangle as the city's content registers it.
void AddCity(engine::NavMeshSystem& nav) {
  std::vector<Vec3> v;
  std::vector<uint32_t> idx;
  auto rect = [&](float x0, float z0, float x1, float z1) {
    auto base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int c = 0; c <= kBlockColumns; ++c) {
    float x = RoadStart(c, kBlockColumns);
    rect(x, 0, x + kRoadWidth, kCitySize);
  }
  for (int r = 0; r <= kBlockRows; ++r) {
    float z = RoadStart(r, kBlockRows);
    rect(0, z, kCitySize, z + kRoadWidth);
  }
  nav.addWalkableGeometry(v, idx);
}

void BM_BakeCity(benchmark::State& state) {
  for (auto _ : state) {
    engine::NavMeshSystem nav;
    AddCity(nav);
    benchmark::DoNotOptimize(nav.bake(kCarSettings));
  }
}
BENCHMARK(BM_BakeCity)->Unit(benchmark::kMillisecond);

// The player laps the ring road at 20 units per second.
Vec3 PlayerAt(int step) {
  const float lap = 4.0f * (kCitySize - kRoadWidth);
  float s = std::fmod(static_cast<float>(step) * engine::GameTime::kPhysicsStep * 20.0f, lap);
  const float lo = kRoadWidth / 2, hi = kCitySize - kRoadWidth / 2, side = hi - lo;
  if (s < side) return {lo + s, 0, lo};
  if (s < 2 * side) return {hi, 0, lo + s - side};
  if (s < 3 * side) return {hi - (s - 2 * side), 0, hi};
  return {lo, 0, hi - (s - 3 * side)};
}

void BM_TenPoliceRetargetedEveryStep(benchmark::State& state) {
  engine::Engine engine;
  engine::NavMeshSystem& nav = engine::NavMeshSystem::get();
  AddCity(nav);
  nav.bake(kCarSettings);
  std::vector<engine::NavAgent*> police;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject& car = engine.world().create("police");
    // Spread over the inner roads, as the spawner places them.
    car.transform().setPosition(
        {RoadStart(1 + i % 5, kBlockColumns) + kRoadWidth / 2, 0, RoadStart(1 + i / 5, kBlockRows) + kRoadWidth / 2});
    auto& agent = car.addComponent<engine::NavAgent>();
    agent.speed = 18.0f;
    agent.acceleration = 25.0f;
    agent.angularSpeed = 180.0f;
    agent.radius = 1.5f;
    police.push_back(&agent);
  }
  int step = 0;
  for (auto _ : state) {
    Vec3 player = PlayerAt(step++);
    for (engine::NavAgent* agent : police) agent->setDestination(player);
    engine.frame(engine::GameTime::kPhysicsStep);
  }
  double closest = 1e9;
  for (engine::NavAgent* agent : police) {
    closest = std::min<double>(closest, engine::Distance(agent->transform().position(), PlayerAt(step)));
  }
  state.counters["closestGap"] = closest;
}
BENCHMARK(BM_TenPoliceRetargetedEveryStep)->Unit(benchmark::kMicrosecond);

}  // namespace
