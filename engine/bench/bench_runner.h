// The benchmark command's runner: parses one benchmark's option string into
// its record, builds the benchmark's context, runs it once through the
// signpost protocol and releases everything before it returns.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/bench/benchmark_action.h"

namespace plinket::bench {

// The run's error, or the first error of parsing or creation.
Result<void> benchmark_cli_run(const Allocator& allocator, BenchmarkAction action, std::string_view args);

}  // namespace plinket::bench
