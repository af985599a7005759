// "screen-clone": the work between a terminal and its renderer. A render
// state is brought up to date under one kind of change at a time: a forced
// full rebuild, nothing, one dirty row, the viewport scrolling, new output,
// image placements to walk and overscan rows. The setup fills the terminal
// with fixed output (and, on request, a data file) outside the timing.
#pragma once

#include <cstdint>

#include "engine/bench/benchmark.h"
#include "engine/bench/terminal_bench_contexts.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::bench {

enum class ScreenCloneMode : uint8_t {
  noop = 0,
  clone = 1,
  render = 2,
  render_locked = 3,
  render_clean = 4,
  render_partial = 5,
  render_partial_kitty = 6,
  render_partial_kitty_fixed = 7,
  render_scroll = 8,
  render_scroll_kitty_fixed = 9,
  render_scroll_page = 10,
  render_output = 11,
  render_scroll_overscan = 12,
  render_output_overscan = 13,
  render_clean_overscan = 14,
};

Benchmark screen_clone_bench_benchmark(ScreenCloneBench& bench);

Result<void> screen_clone_bench_setup(void* context);
void screen_clone_bench_teardown(void* context);
// The image of the "-fixed" modes and its 8 placements over the last `span`
// rows of the active screen's page list. OutOfRows when it has fewer.
Result<void> screen_clone_bench_add_kitty_placements(ScreenCloneBench& bench, uint32_t span);

Result<void> screen_clone_bench_step_noop(void* context);
Result<void> screen_clone_bench_step_clone(void* context);
Result<void> screen_clone_bench_step_render(void* context);
Result<void> screen_clone_bench_step_render_locked(void* context);
Result<void> screen_clone_bench_step_render_clean(void* context);
Result<void> screen_clone_bench_step_render_partial(void* context);
Result<void> screen_clone_bench_step_render_partial_kitty(void* context);
Result<void> screen_clone_bench_step_render_scroll(void* context);
Result<void> screen_clone_bench_step_render_scroll_page(void* context);
Result<void> screen_clone_bench_step_render_scroll_kitty_fixed(void* context);
Result<void> screen_clone_bench_step_render_output(void* context);
Result<void> screen_clone_bench_scroll(ScreenCloneBench& bench, uint32_t rows_per_scroll, uint64_t scrolls);

// Copies out every placement a render state holds: each row's resolved
// virtual placements, then the visible pictures; their count.
uint64_t screen_clone_bench_visit_placements(terminal::RenderState& state);

void log_screen_clone_bench_clone_error(Error error);
void log_screen_clone_bench_kitty_placements_error(Error error);

}  // namespace plinket::bench
