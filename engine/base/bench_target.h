// A benchmark's figure beside the target it must meet: the counter named
// after the figure holds it, the label names the target ("target >= 400
// MB/s"), and "vs_target" is the figure's share of the target, turned round
// where less is better, so that 1 or more meets it whatever the figure.
// For the benchmark files only.
#pragma once

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <chrono>
#include <string>
#include <string_view>

namespace plinket {

enum class BenchBetter : bool { lower, higher };

inline void bench_target(benchmark::State& state, std::string_view figure_name, double figure, double target,
                         BenchBetter better) {
  const bool higher = better == BenchBetter::higher;
  state.counters[std::string(figure_name)] = figure;
  state.counters["vs_target"] = higher ? figure / target : target / figure;
  state.SetLabel(fmt::format("target {} {:g} {}", higher ? ">=" : "<=", target, figure_name));
}

// The time of the measured work, summed over the stretches it was timed, so
// that a figure per second needs no reporter.
struct BenchStopwatch {
  using Clock = std::chrono::steady_clock;
  Clock::time_point started{};
  double seconds = 0;

  void start() { started = Clock::now(); }
  void stop() { seconds += std::chrono::duration<double>(Clock::now() - started).count(); }
};

// `bytes` over `seconds` in MB/s, against a rate that must be reached.
inline void bench_target_megabytes(benchmark::State& state, double bytes, double seconds,
                                   double target_mb_per_s) {
  bench_target(state, "MB/s", bytes / seconds / 1e6, target_mb_per_s, BenchBetter::higher);
}

}  // namespace plinket
