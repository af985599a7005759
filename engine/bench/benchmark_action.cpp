/*
 * Turns benchmark values into command-line names and back through one array expanded from the
 * header's rows, where a name's position is taken as its value.
 */
#include "engine/bench/benchmark_action.h"

#include <array>

namespace plinket::bench {

namespace {

constexpr std::array<std::string_view, kBenchmarkActionCount> kNames = {
#define PLINKET_BENCHMARK_ACTION_NAME(name, value, text) text,
    PLINKET_BENCHMARK_ACTIONS(PLINKET_BENCHMARK_ACTION_NAME)
#undef PLINKET_BENCHMARK_ACTION_NAME
};

// Bounds that let most wrong lengths skip the scan: "is-symbol" has 9 characters,
// "scrollback-compression" 22. A row outside them could not be found by name until they are
// widened.
constexpr size_t kShortestName = 9;
constexpr size_t kLongestName = 22;

}  // namespace

std::string_view benchmark_action_name(BenchmarkAction action) { return kNames[size_t(action)]; }

std::optional<BenchmarkAction> benchmark_action_from_name(std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return std::nullopt;
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return BenchmarkAction(i);
  }
  return std::nullopt;
}

}  // namespace plinket::bench
