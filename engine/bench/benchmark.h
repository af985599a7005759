// The interface every benchmark of the engine's benchmark command runs
// through: a context the runner owns, one measured step, and an optional
// untimed set-up and teardown around it.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::bench {

using BenchmarkStep = Result<void> (*)(void* context);
using BenchmarkTeardown = void (*)(void* context);

// `step` is always set; `setup` and `teardown` may be null.
struct Benchmark {
  void* context = nullptr;
  BenchmarkStep step = nullptr;
  BenchmarkStep setup = nullptr;
  BenchmarkTeardown teardown = nullptr;
};

// What one run yields; the runner reads only `status`.
struct BenchmarkRunResult {
  uint64_t duration_ns = 0;
  uint32_t iterations = 0;
  Result<void> status;
};

// Set-up, then the step inside a signpost interval, then the teardown. A
// failing set-up is the result: no interval, no step, no teardown.
BenchmarkRunResult bench_signpost_interval(const Benchmark& benchmark);

}  // namespace plinket::bench
