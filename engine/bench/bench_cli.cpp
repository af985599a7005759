/*
 * Turns a C call into a benchmark run: the name picks an action, the option text goes to the
 * runner, and the result comes back as a bool with the reason for a failure in the log.
 */
#include "engine/bench/bench_cli.h"

#include <cstring>
#include <string_view>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/bench/bench_runner.h"

namespace {

constexpr std::string_view kScope = "benchmark";

}  // namespace

extern "C" bool plinket_benchmark_cli(const char* name, const char* args) {
  using namespace plinket;
  // A null from a C caller reads as an empty text rather than a crash.
  const std::string_view name_text = name != nullptr ? std::string_view{name} : std::string_view{};
  const std::optional<bench::BenchmarkAction> action = bench::benchmark_action_from_name(name_text);
  // An unknown name ends here, before the global allocator is used.
  if (!action) {
    log_warn(kScope, "unknown action={}", name_text);
    return false;
  }
  const Result<void> result = bench::benchmark_cli_run(
      global_state().allocator, *action, args != nullptr ? std::string_view{args} : std::string_view{});
  if (result) return true;
  log_warn(kScope, "failed to run action={} err={}", bench::benchmark_action_name(*action), result.error());
  return false;
}
