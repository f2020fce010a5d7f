#pragma once
// Every heap allocation of the benchmark binary is counted, so a benchmark can tell how many a
// frame of steady play makes.
#include <cstdint>

namespace bench {

/// Allocations (malloc, calloc, realloc, aligned forms and so every operator new) since start-up.
uint64_t AllocationCount();

}  // namespace bench
