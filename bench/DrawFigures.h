#pragma once
// The renderer's figures of the last frame as benchmark counters, the same in every drawing benchmark.
#include <benchmark/benchmark.h>

#include "engine/render/RenderSystem.h"

namespace bench {

inline void ReportDrawFigures(benchmark::State& state, const engine::RenderStats& figures) {
  state.counters["draw_calls"] = figures.drawCalls;
  state.counters["instances"] = figures.instances;
  state.counters["shadow_draw_calls"] = figures.shadowPass.drawCalls;
  state.counters["shadow_instances"] = figures.shadowPass.instances;
  state.counters["camera_draw_calls"] = figures.cameraPasses.drawCalls;
  state.counters["camera_instances"] = figures.cameraPasses.instances;
}

}  // namespace bench
