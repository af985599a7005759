// The hot path of every shaped cell: a codepoint lookup that hits the
// grid's cache under the shared lock.
#include <benchmark/benchmark.h>

#include "engine/font/fontconfig_test_util.h"
#include "engine/font/shared_grid_set.h"

namespace plinket::font {
namespace {

void BM_SharedGridIndexForCodepointHit(benchmark::State& state) {
  SharedGridSet set;
  Result<SharedGridRef> ref = shared_grid_set_ref(set, {}, {.points = 12});
  if (!ref) return state.SkipWithError("shared_grid_set_ref");
  SharedGrid* grid = ref->grid;
  for (uint32_t cp = 0x20; cp < 0x7F; ++cp) (void)shared_grid_index_for_codepoint(grid, c_allocator(), cp, FaceStyle::regular, {});
  uint32_t cp = 0x20;
  for (auto _ : state) {
    Result<std::optional<FontIndex>> index =
        shared_grid_index_for_codepoint(grid, c_allocator(), cp, FaceStyle::regular, std::nullopt);
    benchmark::DoNotOptimize(index);
    cp = cp == 0x7E ? 0x20 : cp + 1;
  }
  state.SetItemsProcessed(state.iterations());
  shared_grid_set_deinit(set);
}
BENCHMARK(BM_SharedGridIndexForCodepointHit);

}  // namespace
}  // namespace plinket::font
