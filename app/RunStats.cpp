#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>

#include "engine/core/Engine.h"

namespace app {

void RunStats::lateFrame(float, float) {
  peakObjects_ = std::max(peakObjects_, engine::Engine::current().world().objectCount());
}

double RunStats::peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace app
