/*
 * Measures the run as it goes: lateFrame compares the wall and CPU clocks with those of the frame
 * before and adds the differences to the pace that Summary reports.
 */
#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>

#include "engine/core/Engine.h"

namespace app {

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

}  // namespace

void RunStats::lateFrame(float, float) {
  peakObjects_ = std::max(peakObjects_, engine::Engine::current().world().objectCount());
  const auto now = std::chrono::steady_clock::now();
  const double cpu = cpuSeconds();
  // Broken at the start and after a scene unload, when the span would have no beginning or would
  // include the load. The clocks are stored below either way, so the next frame counts again.
  if (!paceBroken_) {
    const double frame = std::chrono::duration<double>(now - lastFrame_).count();
    ++pace_.frames;
    pace_.seconds += frame;
    pace_.slowFrames += frame > FramePace::kSlowFrame ? 1 : 0;
    pace_.cpuSeconds += cpu - lastCpu_;
  }
  paceBroken_ = false;
  lastFrame_ = now;
  lastCpu_ = cpu;
}

double RunStats::peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double RunStats::cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

}  // namespace app
