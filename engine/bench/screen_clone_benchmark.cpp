/*
 * Measures what it costs to clone a screen or bring a render state up to date after different
 * kinds of change. The set-up resets the terminal, fills it with text, adds image placements for
 * two of the modes and replays the data option; the mode then picks one step function. Render
 * steps share a pattern: a RenderFrame does one uncounted update, then a loop disturbs the
 * terminal, viewport or state and updates again. That first update keeps the initial build out of
 * the repeated work, though it still runs inside the step.
 */
#include "engine/bench/screen_clone_benchmark.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"
#include "engine/bench/terminal_stream_benchmark.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_clone.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::bench {

namespace {

// The render counts here are for one loop and are multiplied by the loops option; kCopies is used
// as it stands.
constexpr uint64_t kFullRebuilds = 50'000;
constexpr uint64_t kCleanUpdates = 3'000'000;
constexpr uint64_t kPartialUpdates = 2'000'000;
constexpr uint64_t kPartialKittyUpdates = 200'000;
constexpr uint64_t kScrollUpdates = 50'000;
constexpr uint64_t kCopies = 1'000;
// Must cover the farthest scroll: kRowScrolls goes back 2'000 rows, and kPageScrolls half screens
// on a 50-row terminal go back 40 * 25 = 1'000.
constexpr uint64_t kScrollHistoryLines = 4'000;
constexpr uint64_t kRowScrolls = 2'000;
constexpr uint64_t kPageScrolls = 40;
constexpr uint32_t kKittyImageSide = 16;

ScreenCloneBench& bench_of(void* context) { return *static_cast<ScreenCloneBench*>(context); }
ScreenCloneMode mode_of(const ScreenCloneBench& bench) { return ScreenCloneMode(bench.options.mode.value); }

// Relies on the order of the enum: render_scroll_overscan and each mode numbered after it get the
// extra rows.
bool overscan(ScreenCloneMode mode) { return uint8_t(mode) >= uint8_t(ScreenCloneMode::render_scroll_overscan); }

// Widens before multiplying, since 2'000 loops of kCleanUpdates make 6'000'000'000, more than 32
// bits hold.
uint64_t iterations(const ScreenCloneBench& bench, uint64_t per_loop) { return uint64_t(bench.options.loops) * per_loop; }

terminal::Screen& active_screen(ScreenCloneBench& bench) { return *bench.terminal.active; }

// One render step's frame: a render state with the mode's overscan, one
// update and apply before the counted iterations, released at the end.
struct RenderFrame {
  // Borrowed, and read again by the destructor to find the allocator, so the bench must outlive
  // the frame.
  ScreenCloneBench& bench;
  terminal::RenderState state;

  explicit RenderFrame(ScreenCloneBench& b) : bench(b) {
    if (overscan(mode_of(b))) {
      state.rows_above = 4;
      state.rows_below = 1;
    }
  }
  ~RenderFrame() { terminal::render_state_deinit(state, active_screen(bench).allocator); }
  RenderFrame(const RenderFrame&) = delete;
  RenderFrame& operator=(const RenderFrame&) = delete;

  // The first half of a frame, without the row spans, which lets the locked mode time it alone.
  // The cause of a failure goes to the log and the caller gets BenchmarkFailed.
  Result<void> update() {
    if (Result<void> updated = terminal::render_state_update(state, active_screen(bench).allocator, bench.terminal);
        !updated) {
      log_screen_clone_bench_clone_error(updated.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
    return {};
  }
  Result<void> update_and_apply() {
    if (Result<void> updated = update(); !updated) return updated;
    terminal::render_state_apply_row_spans(state);
    return {};
  }
};

void feed_repeated(terminal::TerminalStream& stream, std::string_view text, uint64_t times) {
  for (uint64_t i = 0; i < times; ++i) terminal::stream_next_slice(stream, text);
}

// Leaves text on each screen row with the cursor on the last one: 24 rows take 23 lines with a
// line break and one without, as a final break would scroll the first line away. The background
// colour set at the start stays in force for all the text. Scrolling modes get their history lines
// first, so the history lies above the screen.
void fill_synthetic(ScreenCloneBench& bench) {
  terminal::TerminalStream stream;
  bench_stream_init(stream, bench.terminal, bench.allocator);
  terminal::stream_next_slice(stream, std::string_view("\x1b[48;2;20;40;60m"));
  if (screen_clone_mode_scrolls(bench.options.mode.value)) feed_repeated(stream, "hello\r\n", kScrollHistoryLines);
  feed_repeated(stream, "hello\r\n", bench.options.terminal_rows - 1u);
  terminal::stream_next_slice(stream, std::string_view("hello"));
  terminal::stream_terminal_deinit(stream);
}

// Row `from_bottom` of the list, counting the last row as 0.
std::optional<terminal::Pin> row_from_bottom(const terminal::PageList& list, uint64_t from_bottom) {
  // Walks back from the last node, taking off the rows of each node passed. With nodes of 100 and
  // 30 rows, row 50 passes the last node, leaving 20, and lands on y = 100 - 1 - 20 = 79. A
  // distance beyond the first node gives nullopt.
  for (terminal::PageNode* node = list.last; node != nullptr; node = node->prev) {
    const uint16_t rows = terminal::page_node_rows(*node);
    if (from_bottom < rows) return terminal::Pin{.node = node, .y = uint16_t(rows - 1 - from_bottom)};
    from_bottom -= rows;
  }
  return std::nullopt;
}

// Scrolls by `rows` per iteration, flipping direction every `per_direction`
// iterations, first towards older history.
Result<void> scroll_loop(ScreenCloneBench& bench, RenderFrame& frame, uint32_t rows, uint64_t per_direction,
                         bool visit) {
  // Flipped at i = 0 already, so the first stretch runs with -1, towards older rows.
  int64_t sign = 1;
  const uint64_t count = iterations(bench, kScrollUpdates);
  for (uint64_t i = 0; i < count; ++i) {
    if (i % per_direction == 0) sign = -sign;
    const int64_t delta = sign * int64_t(rows);
    // The signed distance travels in an unsigned field: -1 becomes the largest 64-bit value, the
    // same bits in two's complement.
    terminal::viewport_scroll(active_screen(bench),
                              {.tag = terminal::ScreenScrollTag::delta_row, .value = uint64_t(delta)});
    if (Result<void> updated = frame.update_and_apply(); !updated) return updated;
    if (visit) bench_sink(screen_clone_bench_visit_placements(frame.state));
  }
  return {};
}

// Times updates where a single row is marked dirty. With visit set, each iteration also walks the
// placements, as a renderer would after its update.
Result<void> partial(ScreenCloneBench& bench, uint64_t per_loop, bool visit) {
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  // Looked up once, for 24 rows at y = 12 of the active area. The pin is not tracked, which holds
  // up because the loop writes no text that could move or drop rows.
  const std::optional<terminal::Pin> middle = terminal::page_list_pin(
      active_screen(bench).pages, {.x = 0, .y = uint32_t(bench.options.terminal_rows / 2), .tag = terminal::PointTag::active});
  const uint64_t count = iterations(bench, per_loop);
  for (uint64_t i = 0; i < count; ++i) {
    if (middle) {
      terminal::Page& page = terminal::page_node_page(*middle->node);
      // Set again before each update, so that none depends on the flag surviving the one before.
      terminal::page_row(page, middle->y).dirty = 1;
    }
    if (Result<void> updated = frame.update_and_apply(); !updated) return updated;
    if (visit) bench_sink(screen_clone_bench_visit_placements(frame.state));
  }
  return {};
}

// Times updates that see a screen switch. Without apply the row spans are left out of the loop,
// though the uncounted first update still includes them.
Result<void> rebuild(ScreenCloneBench& bench, bool apply) {
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  const uint64_t count = iterations(bench, kFullRebuilds);
  for (uint64_t i = 0; i < count; ++i) {
    // A remembered alternate screen makes every update see a switch.
    frame.state.screen_key = terminal::ScreenKey::alternate;
    if (Result<void> updated = apply ? frame.update_and_apply() : frame.update(); !updated) return updated;
  }
  return {};
}

}  // namespace

Benchmark screen_clone_bench_benchmark(ScreenCloneBench& bench) {
  // Indexed by the mode's number, so the order must follow the enum. Modes that differ only in
  // set-up or overscan share a step, which is why some appear twice. A new mode needs its entry
  // here and a matching divisor below.
  static constexpr BenchmarkStep kSteps[] = {
      screen_clone_bench_step_noop,
      screen_clone_bench_step_clone,
      screen_clone_bench_step_render,
      screen_clone_bench_step_render_locked,
      screen_clone_bench_step_render_clean,
      screen_clone_bench_step_render_partial,
      screen_clone_bench_step_render_partial_kitty,
      screen_clone_bench_step_render_partial_kitty,
      screen_clone_bench_step_render_scroll,
      screen_clone_bench_step_render_scroll_kitty_fixed,
      screen_clone_bench_step_render_scroll_page,
      screen_clone_bench_step_render_output,
      screen_clone_bench_step_render_scroll,
      screen_clone_bench_step_render_output,
      screen_clone_bench_step_render_clean,
  };
  // The benchmark keeps a pointer to the bench, which must stay alive until the run is over.
  return {.context = &bench,
          .step = kSteps[bench.options.mode.value % 15],
          .setup = screen_clone_bench_setup,
          .teardown = screen_clone_bench_teardown};
}

// The order matters: the reset removes what an earlier run left, the text creates the rows that
// placements are pinned to, and the replayed data comes last, on top of both.
Result<void> screen_clone_bench_setup(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  terminal::terminal_full_reset(bench.terminal);
  fill_synthetic(bench);
  const ScreenCloneMode mode = mode_of(bench);
  if (mode == ScreenCloneMode::render_partial_kitty_fixed || mode == ScreenCloneMode::render_scroll_kitty_fixed) {
    // The extra 2000 rows match kRowScrolls, so the placements are spread over the whole stretch
    // that the scrolling passes through. For 24 rows the span is 2024.
    const uint32_t span = bench.options.terminal_rows + (mode == ScreenCloneMode::render_scroll_kitty_fixed ? 2000u : 0u);
    if (Result<void> placed = screen_clone_bench_add_kitty_placements(bench, span); !placed) {
      log_screen_clone_bench_kitty_placements_error(placed.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
  }
  return bench_stream_replay_data(bench.options.data.value, bench.terminal, bench.allocator,
                                  kTerminalStreamBenchScope);
}

// Nothing to release here: the steps free their own frames, streams and clones, and the next
// set-up resets the terminal.
void screen_clone_bench_teardown(void*) {}

// Adds one image of 16 x 16 pixels and eight placements of it, spread evenly over the last `span`
// rows. Fails with OutOfRows when the list has fewer rows than the span asks for.
Result<void> screen_clone_bench_add_kitty_placements(ScreenCloneBench& bench, uint32_t span) {
  terminal::Screen& screen = active_screen(bench);
  constexpr size_t kBytes = size_t(kKittyImageSide) * kKittyImageSide * 4;
  std::span<uint8_t> pixels = screen.allocator.alloc_array<uint8_t>(kBytes);
  if (pixels.empty()) return std::unexpected(Error::OutOfMemory);
  std::memset(pixels.data(), 0x80, pixels.size());
  const terminal::KittyImage image{.data = pixels,
                                   .id = 1,
                                   .width = kKittyImageSide,
                                   .height = kKittyImageSide,
                                   .format = uint8_t(terminal::KittyFormat::rgba)};
  if (Result<void> added = terminal::kitty_storage_add_image(screen.images, screen.allocator, screen, image); !added) {
    return added;
  }
  // Past 6 columns the column formula has no room: every placement starts
  // at column 0.
  const uint32_t column_span = bench.options.terminal_cols > 6 ? bench.options.terminal_cols - 6u : 1u;
  for (uint32_t k = 0; k < 8; ++k) {
    // Starts at the oldest row of the span and moves down by an eighth each time. A span of 24
    // gives the distances 23, 20, 17 and so on to 2 from the bottom; below 8 the step is 0 and all
    // share one row.
    const std::optional<terminal::Pin> row = row_from_bottom(screen.pages, uint64_t(span) - 1 - k * (span / 8));
    if (!row) return std::unexpected(Error::OutOfRows);
    terminal::Pin at = *row;
    // With 80 columns the span is 74, giving columns 0, 13, 26, 39, 52, 65, 4 and 17. The largest
    // possible start, 73, still leaves room for the 6 columns of a placement.
    at.x = uint16_t((13 * k) % column_span);
    // The placement refers to the row through this tracked pin, so it needs the pointer from the
    // list and not the local `at`.
    Result<terminal::Pin*> pin = terminal::page_list_track_pin(screen.pages, at);
    if (!pin) return std::unexpected(pin.error());
    const terminal::KittyPlacement placement{
        .location = {.kind = terminal::KittyPlacementLocationKind::pin, .pin = *pin}, .columns = 6, .rows = 4};
    if (Result<void> placed =
            terminal::kitty_storage_add_placement(screen.images, screen.allocator, screen, 1, k + 1, placement);
        !placed) {
      return placed;
    }
  }
  return {};
}

// The baseline for the clone step: the same number of plain Screen copies, with no screen_clone
// and no screen_deinit.
Result<void> screen_clone_bench_step_noop(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  for (uint64_t i = 0; i < kCopies; ++i) {
    terminal::Screen copy = active_screen(bench);
    bench_sink(copy.pages.first);
  }
  return {};
}

Result<void> screen_clone_bench_step_clone(void* context) {
  terminal::Screen& screen = active_screen(bench_of(context));
  for (uint64_t i = 0; i < kCopies; ++i) {
    // Clones from the top left of the viewport, with no end point given. Releasing the clone is
    // part of the measured time.
    Result<terminal::Screen> copy =
        terminal::screen_clone(screen, screen.allocator, terminal::Point{0, 0, terminal::PointTag::viewport});
    if (!copy) {
      log_screen_clone_bench_clone_error(copy.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
    terminal::screen_deinit(*copy);
  }
  return {};
}

Result<void> screen_clone_bench_step_render(void* context) { return rebuild(bench_of(context), true); }

Result<void> screen_clone_bench_step_render_locked(void* context) { return rebuild(bench_of(context), false); }

// Nothing changes between the updates, so this is the cost of finding that there is nothing to do.
Result<void> screen_clone_bench_step_render_clean(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  const uint64_t count = iterations(bench, kCleanUpdates);
  for (uint64_t i = 0; i < count; ++i) {
    if (Result<void> updated = frame.update_and_apply(); !updated) return updated;
  }
  return {};
}

Result<void> screen_clone_bench_step_render_partial(void* context) {
  return partial(bench_of(context), kPartialUpdates, false);
}

Result<void> screen_clone_bench_step_render_partial_kitty(void* context) {
  return partial(bench_of(context), kPartialKittyUpdates, true);
}

Result<void> screen_clone_bench_scroll(ScreenCloneBench& bench, uint32_t rows_per_scroll, uint64_t scrolls) {
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  return scroll_loop(bench, frame, rows_per_scroll, scrolls, false);
}

Result<void> screen_clone_bench_step_render_scroll(void* context) {
  return screen_clone_bench_scroll(bench_of(context), 1, kRowScrolls);
}

Result<void> screen_clone_bench_step_render_scroll_page(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  // Half a screen for each scroll; the lower limit of 1 keeps a terminal of one row moving, where
  // 1 / 2 would give 0.
  return screen_clone_bench_scroll(bench, std::max<uint32_t>(1, bench.options.terminal_rows / 2), kPageScrolls);
}

// Sets up its own frame, since screen_clone_bench_scroll passes false for the visit and this mode
// needs the placements walked after each update.
Result<void> screen_clone_bench_step_render_scroll_kitty_fixed(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  return scroll_loop(bench, frame, 1, kRowScrolls, true);
}

Result<void> screen_clone_bench_step_render_output(void* context) {
  ScreenCloneBench& bench = bench_of(context);
  // Puts the viewport at the bottom before the first update, so the frames show the rows where new
  // output arrives.
  terminal::viewport_scroll(active_screen(bench), {.tag = terminal::ScreenScrollTag::bottom});
  RenderFrame frame(bench);
  if (Result<void> first = frame.update_and_apply(); !first) return first;
  terminal::TerminalStream stream;
  bench_stream_init(stream, bench.terminal, bench.allocator);
  Result<void> result;
  const uint64_t count = iterations(bench, kScrollUpdates);
  // Stops at the first failed update but still falls through to the stream's release, which an
  // early return would skip.
  for (uint64_t i = 0; i < count && result; ++i) {
    terminal::stream_next_slice(stream, std::string_view("hello\r\n"));
    result = frame.update_and_apply();
  }
  terminal::stream_terminal_deinit(stream);
  return result;
}

// Copies each run with status 2 and each visible image into the sink, so the reads count as used.
// The result is the sum of both: two such runs and three images give 5.
uint64_t screen_clone_bench_visit_placements(terminal::RenderState& state) {
  uint64_t visited = 0;
  const terminal::RenderRows& rows = state.row_list;
  for (uint32_t y = 0; y < rows.count; ++y) {
    for (const terminal::VirtualPlacementRun& run : rows.virtual_placements[y].span()) {
      if (run.status != 2) continue;
      terminal::VirtualPlacementRun copy = run;
      bench_sink(copy);
      ++visited;
    }
  }
  for (const terminal::RenderImage& image : state.images.visible.span()) {
    terminal::RenderImage copy = image;
    bench_sink(copy);
    ++visited;
  }
  return visited;
}

// RenderFrame::update logs through this as well, so the message can also come from a render mode.
void log_screen_clone_bench_clone_error(Error error) {
  log_warn(kTerminalStreamBenchScope, "error cloning screen err={}", error);
}

void log_screen_clone_bench_kitty_placements_error(Error error) {
  log_warn(kTerminalStreamBenchScope, "error adding kitty placements err={}", error);
}

}  // namespace plinket::bench
