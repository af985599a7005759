// The interface every benchmark of the engine's benchmark command runs
// through: a context the runner owns, one measured step, and an optional
// untimed set-up and teardown around it.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::macos {
struct OsLog;
}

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

// Set-up, then the step inside a signpost interval, then the teardown; the
// step's nanoseconds (saturated) or the failing set-up's or step's error. A
// failing set-up is the result: no interval, no step, no teardown.
Result<uint64_t> bench_signpost_interval(const Benchmark& benchmark);

// Closes the interval of a run whose step failed.
void bench_signpost_end(macos::OsLog* log, uint64_t id);

// The run's outcome without its duration.
inline Result<void> bench_run(const Benchmark& benchmark) {
  Result<uint64_t> ran = bench_signpost_interval(benchmark);
  if (!ran) return std::unexpected(ran.error());
  return {};
}

}  // namespace plinket::bench
