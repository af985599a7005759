/*
 * Builds the contexts that benchmarks run on and undoes partial work when a step fails. The
 * hyperlink map benchmark gets a one-row page in its own mapped block, filled with one shared
 * hyperlink up to the requested load. The other four benchmarks share a template that allocates
 * the context and then creates its terminal, differing in the scrollback limit they pass. Whoever
 * receives a context must release it with the matching destroy function and the allocator it was
 * created with.
 */
#include "engine/bench/terminal_bench_contexts.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#include "engine/base/log.h"
#include "engine/bench/bench_stream.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/termio/errno_error.h"

namespace plinket::bench {

namespace {

constexpr size_t kBlockAlign = 16384;
constexpr uint64_t kScreenCloneScrollingScrollback = 268435456;
constexpr uint64_t kScreenCloneScrollback = 10000;

// One row with a column per entry, so the row has room for a linked cell for each entry even at
// full load.
terminal::PageCapacity hyperlink_page_capacity(uint16_t entries) {
  return {.grapheme_bytes = 1024,
          .string_bytes = 2048,
          .cols = entries,
          .rows = 1,
          .styles = 16,
          .hyperlink_bytes = 192,
          .hyperlink_cells = entries};
}

// Rounds the size up to whole blocks, so 16385 bytes become 32768. The returned span has the
// rounded length, which is the length unmap_block must pass back.
Result<std::span<uint8_t>> map_block(uint64_t size) {
  const size_t length = size_t((size + kBlockAlign - 1) / kBlockAlign * kBlockAlign);
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // errno is read at once, before another call can overwrite it.
  if (memory == MAP_FAILED) return std::unexpected(termio::errno_error(errno));
  return std::span<uint8_t>{static_cast<uint8_t*>(memory), length};
}

void unmap_block(std::span<uint8_t> block) { munmap(block.data(), block.size()); }

// Fills the page: the hyperlink, then the first `count` cells given it.
Result<void> hyperlink_page_fill(HyperlinkMapBench& bench) {
  const uint32_t capacity = bench.page.hyperlink_map.capacity;
  // The map must hold all entries at 80 percent full, whatever load was asked for. For 16 entries
  // a capacity of 20 passes (20 * 80 / 100 = 16), while 19 gives 15 and is refused.
  const uint64_t usable = uint64_t(capacity) * 80 / 100;
  if (capacity == 0 || usable < bench.entries) {
    log_error(kHyperlinkMapBenchScope, "insufficient map capacity expected_at_least={} actual={}",
              bench.entries, usable);
    return std::unexpected(Error::UnexpectedCapacity);
  }
  const terminal::Hyperlink link{
      .kind = terminal::HyperlinkKind::implicit_id, .implicit_id = 1, .uri = kHyperlinkMapBenchUri};
  Result<uint16_t> id = terminal::page_insert_hyperlink(bench.page, link);
  if (!id) return std::unexpected(id.error());
  bench.hyperlink_id = *id;
  terminal::Row& row = terminal::page_row(bench.page, 0);
  // count is at most entries, which is also the column count, so x stays inside row 0. The link is
  // inserted once and the cells share its id.
  for (uint64_t x = 0; x < bench.count; ++x) {
    Result<void> set =
        terminal::page_set_hyperlink(bench.page, row, terminal::page_cell(bench.page, 0, uint32_t(x)), *id);
    // Replaces the page's own error, so callers see the same code whatever the reason.
    if (!set) return std::unexpected(Error::HyperlinkMapOutOfMemory);
  }
  return {};
}

// Allocates the context first and the terminal second. The context keeps a copy of the allocator
// and of the options, and the caller owns the returned pointer.
template <typename Options>
Result<TerminalBench<Options>*> terminal_bench_create(const Allocator& allocator, const Options& options,
                                                      uint64_t scrollback) {
  auto* bench = allocator.create<TerminalBench<Options>>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->allocator = allocator;
  bench->options = options;
  Result<terminal::Terminal> made =
      bench_terminal_create(allocator, options.terminal_cols, options.terminal_rows, scrollback);
  if (!made) {
    // Frees the context alone: terminal_bench_destroy would also deinit a terminal that was not
    // made.
    allocator.destroy(bench);
    return std::unexpected(made.error());
  }
  bench->terminal = std::move(*made);
  return bench;
}

}  // namespace

Result<HyperlinkMapBench*> hyperlink_map_bench_create(const Allocator& allocator,
                                                      const HyperlinkMapOptions& options) {
  // Tested before anything is allocated, so there is nothing to release. has_single_bit is false
  // for 0 and for 24; 8 passes it but is below the minimum.
  if (options.entries < 16 || !std::has_single_bit(options.entries)) {
    log_error(kHyperlinkMapBenchScope, "entries must be a power of two greater than or equal to 16");
    return std::unexpected(Error::InvalidEntries);
  }
  auto* bench = allocator.create<HyperlinkMapBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  const terminal::PageCapacity capacity = hyperlink_page_capacity(options.entries);
  Result<std::span<uint8_t>> block = map_block(terminal::page_layout(capacity).total_size);
  if (!block) {
    allocator.destroy(bench);
    return std::unexpected(block.error());
  }
  // Must be set before the fill below, because the destroy on its error path unmaps this block.
  bench->block = *block;
  bench->page = terminal::page_init(*block, capacity);
  bench->entries = options.entries;
  bench->loops = options.loops;
  bench->load_percent = options.load_percent;
  bench->mode = options.mode.value;
  // Loads above 100 count as 100, and at least one cell is linked: 4096 entries at 50 percent give
  // 2048, 64 at 0 give 1, and 64 at 200 give 64.
  bench->count =
      std::max<uint64_t>(1, uint64_t(options.entries) * std::min<uint8_t>(options.load_percent, 100) / 100);
  if (Result<void> filled = hyperlink_page_fill(*bench); !filled) {
    hyperlink_map_bench_destroy(allocator, bench);
    return std::unexpected(filled.error());
  }
  return bench;
}

// The page was laid out inside the block, so unmapping releases its contents too. The context
// keeps no allocator, so the caller must pass the one used to create it.
void hyperlink_map_bench_destroy(const Allocator& allocator, HyperlinkMapBench* bench) {
  unmap_block(bench->block);
  allocator.destroy(bench);
}

bool screen_clone_mode_scrolls(uint8_t mode) {
  // render-scroll, render-scroll-kitty-fixed, render-scroll-page, render-scroll-overscan
  return mode == 8 || mode == 9 || mode == 10 || mode == 12;
}

Result<ScrollbackCompressionBench*> scrollback_compression_bench_create(
    const Allocator& allocator, const ScrollbackCompressionOptions& options) {
  return terminal_bench_create(allocator, options, options.max_scrollback);
}

Result<ScrollbackSearchBench*> scrollback_search_bench_create(const Allocator& allocator,
                                                              const ScrollbackSearchOptions& options) {
  return terminal_bench_create(allocator, options, options.max_scrollback);
}

Result<ScreenCloneBench*> screen_clone_bench_create(const Allocator& allocator,
                                                    const ScreenCloneOptions& options) {
  // The mode decides the limit here, where the other terminal benchmarks take it from their
  // options.
  const uint64_t scrollback = screen_clone_mode_scrolls(options.mode.value) ? kScreenCloneScrollingScrollback
                                                                            : kScreenCloneScrollback;
  Result<ScreenCloneBench*> bench = terminal_bench_create(allocator, options, scrollback);
  // A failed creation has no terminal to size, so its error goes straight to the caller.
  if (bench) {
    (*bench)->terminal.width_px = options.cell_width * options.terminal_cols;
    (*bench)->terminal.height_px = options.cell_height * options.terminal_rows;
  }
  return bench;
}

Result<TerminalResizeBench*> terminal_resize_bench_create(const Allocator& allocator,
                                                          const TerminalResizeOptions& options) {
  return terminal_bench_create(allocator, options, options.scrollback_bytes);
}

}  // namespace plinket::bench
