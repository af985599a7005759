// The run protocol of one benchmark: only the step is inside the interval,
// so set-up and teardown cost never shows in the measurement.
#include "engine/bench/benchmark.h"

#include <limits>

#include "engine/base/global_state.h"
#include "engine/bench/signpost.h"
#include "pkg/macos/os_log.h"

namespace plinket::bench {

namespace {

// Begin and end are both passed this name along with the same log and id, so the two calls must
// keep using one constant.
constexpr std::string_view kIntervalName = "plinket";

// Both exits after the step come through here, so a failed step still closes its interval and is
// torn down. The interval ends first because it needs the log that the next call releases.
void finish(const Benchmark& benchmark, macos::OsLog* log, uint64_t id) {
  bench_signpost_end(log, id);
  macos::os_release(log);
  if (benchmark.teardown != nullptr) benchmark.teardown(benchmark.context);
}

}  // namespace

void bench_signpost_end(macos::OsLog* log, uint64_t id) { signpost_interval_end(log, id, kIntervalName); }

Result<uint64_t> bench_signpost_interval(const Benchmark& benchmark) {
  if (benchmark.setup != nullptr) {
    if (Result<void> set_up = benchmark.setup(benchmark.context); !set_up) {
      return std::unexpected(set_up.error());
    }
  }
  macos::OsLog* log = macos::os_log_create(kEngineAppIdentifier, "PointsOfInterest");
  const uint64_t id = signpost_id_from_pointer(benchmark.context);
  signpost_interval_begin(log, id, kIntervalName);
  const uint64_t start = signpost_uptime_ns();
  if (Result<void> stepped = benchmark.step(benchmark.context); !stepped) {
    finish(benchmark, log, id);
    return std::unexpected(stepped.error());
  }
  // Read before finish(), so closing the interval and the teardown add nothing to the elapsed
  // time.
  const uint64_t end = signpost_uptime_ns();
  finish(benchmark, log, id);
  // If the second reading is below the first, say 400 after 500, the result is the uint64_t
  // maximum instead of a wrapped difference.
  const uint64_t elapsed = end >= start ? end - start : std::numeric_limits<uint64_t>::max();
  return elapsed;
}

}  // namespace plinket::bench
