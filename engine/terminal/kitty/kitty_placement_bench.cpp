// What kitty placements cost the scrolls that carry them: index at the
// bottom of a partial region of an 80 × 24 terminal (rows 1 to 22, as a
// status line or a pager leaves it) with no placement, and with 16 that move
// with the region, are cut at its top and placed again as they leave it.
#include <benchmark/benchmark.h>

#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_index.h"

namespace plinket::terminal {
namespace {

constexpr uint16_t kCols = 80;
constexpr uint16_t kRows = 24;
constexpr ScrollRegion kRegion{.top = 1, .bottom = 22, .left = 0, .right = kCols - 1};

Terminal make_terminal() {
  TerminalOptions options;
  options.cols = kCols;
  options.rows = kRows;
  Terminal terminal = terminal_init_from_options(page_block_allocator(), c_allocator(), options).value();
  terminal.width_px = kCols * 10u;
  terminal.height_px = kRows * 20u;
  terminal.scroll_region = kRegion;
  return terminal;
}

// Image `id` of 2 × 2 cells, shown on row y of the region.
void place(Terminal& terminal, uint32_t id, uint16_t y) {
  Screen& screen = *terminal.active;
  KittyImageStorage& storage = screen.images;
  if (indexed_map_get(storage.images, id) == nullptr) {
    (void)indexed_map_put(storage.images, screen.allocator, id, KittyImage{.id = id, .width = 20, .height = 40});
  }
  Pin* pin = page_list_track_pin(screen.pages, page_list_pin(screen.pages, Point{uint16_t(id * 4), y}).value()).value();
  const KittyPlacementKey key{id, 1, KittyPlacementIdKind::external};
  (void)kitty_placement_map_put(storage.placements, screen.allocator, key,
                                KittyPlacement{.location = {.kind = KittyPlacementLocationKind::pin, .pin = pin},
                                               .columns = 2,
                                               .rows = 2});
  indexed_map_get(storage.images, id)->flags += kKittyPlacementCountUnit;
}

void BM_IndexPartialRegion(benchmark::State& state) {
  const uint32_t placements = uint32_t(state.range(0));
  Terminal terminal = make_terminal();
  Screen& screen = *terminal.active;
  for (uint32_t id = 0; id < placements; ++id) place(terminal, id, uint16_t(kRegion.top + id % 20));
  screen_cursor_absolute(screen, 0, kRegion.bottom);
  for (auto _ : state) {
    (void)terminal_index(terminal);
    // Put back what left the region, so that the count stays.
    for (uint32_t id = 0; id < placements && screen.images.placements.count < placements; ++id) {
      if (indexed_map_get(screen.images.placements, KittyPlacementKey{id, 1, KittyPlacementIdKind::external}) ==
          nullptr) {
        place(terminal, id, kRegion.bottom - 1);
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.SetLabel("rows");
  terminal_deinit(terminal, c_allocator());
}
BENCHMARK(BM_IndexPartialRegion)->Arg(0)->Arg(16);

}  // namespace
}  // namespace plinket::terminal
