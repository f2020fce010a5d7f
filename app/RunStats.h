#pragma once
#include <cstddef>

#include "engine/core/System.h"

namespace app {

/// Watches the run for the summary's peak figures.
class RunStats : public engine::System {
 public:
  void lateFrame(float dt, float alpha) override;
  size_t peakObjects() const { return peakObjects_; }
  /// The process's peak resident memory in MiB so far.
  static double peakRssMb();

 private:
  size_t peakObjects_ = 0;
};

}  // namespace app
