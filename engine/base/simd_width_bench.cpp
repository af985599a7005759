// Codepoint width lookups per second over text of every width class.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/simd.h"
#include "pkg/highway/target_override.h"

namespace {

void Width(benchmark::State& state, bool scalar) {
  std::vector<uint32_t> cps;
  // Keep twelve entries here: the fill below picks a seed by size modulo 12 and adds 0 to 6, so
  // index 12 holds 0x4E2D + 5 = 0x4E32.
  for (uint32_t cp : {0x4E2Du, 0x0301u, 0x00E9u, 0x0416u, 0x1F600u, 0xAC00u, 0x3042u, 0x2764u,
                      0x1F1E6u, 0x0915u, 0x094Du, 0x200Du}) {
    cps.push_back(cp);
  }
  while (cps.size() < 4096) cps.push_back(cps[cps.size() % 12] + uint32_t(cps.size() % 7));
  // Must stay in scope until the label is set, so that the label names the target that was timed.
  plinket::highway::ScopedTargetForTest forced(scalar ? plinket::highway::runnable_targets().back() : 0);
  for (auto _ : state) {
    int sum = 0;
    for (uint32_t cp : cps) sum += plinket_simd_codepoint_width(cp);
    // Makes the sum observable; without it the compiler could drop the lookups.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(cps.size()));
  state.SetLabel(hwy::TargetName(plinket_hwy_chosen_target()));
}

void BM_CodepointWidth(benchmark::State& state) { Width(state, false); }
void BM_CodepointWidthScalar(benchmark::State& state) { Width(state, true); }

BENCHMARK(BM_CodepointWidth);
BENCHMARK(BM_CodepointWidthScalar);

}  // namespace
