// The contexts of the benchmarks whose set-ups and steps live with the
// terminal benchmarks: built from the option records, checked, and released
// after the run. A context is created before any set-up runs, so its checks
// (a terminal of 0 rows or columns, the hyperlink map's size) fail first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_option_records.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr std::string_view kHyperlinkMapBenchScope = "hyperlink-map-bench";
// 29 characters on a placeholder host.
inline constexpr std::string_view kHyperlinkMapBenchUri = "https://example.com/benchmark";
static_assert(kHyperlinkMapBenchUri.size() == 29);

struct HyperlinkMapBench {
  std::span<uint8_t> block;  // mapped, a multiple of 16 KiB
  terminal::Page page;
  uint64_t count = 0;  // cells given the hyperlink
  uint16_t entries = 0;
  uint16_t loops = 0;
  uint8_t load_percent = 0;
  uint8_t mode = 0;
  uint16_t hyperlink_id = 0;
};

// InvalidEntries, OutOfMemory, the mapping's error, UnexpectedCapacity,
// the page's errors, HyperlinkMapOutOfMemory; nothing left on error.
Result<HyperlinkMapBench*> hyperlink_map_bench_create(const Allocator& allocator,
                                                      const HyperlinkMapOptions& options);
void hyperlink_map_bench_destroy(const Allocator& allocator, HyperlinkMapBench* bench);

// A benchmark over a terminal the runner creates.
template <typename Options>
struct TerminalBench {
  Allocator allocator;
  Options options;
  terminal::Terminal terminal;
};

using ScrollbackCompressionBench = TerminalBench<ScrollbackCompressionOptions>;
using ScrollbackSearchBench = TerminalBench<ScrollbackSearchOptions>;
using ScreenCloneBench = TerminalBench<ScreenCloneOptions>;
using TerminalResizeBench = TerminalBench<TerminalResizeOptions>;

// The screen-clone modes that scroll through a large history.
bool screen_clone_mode_scrolls(uint8_t mode);

Result<ScrollbackCompressionBench*> scrollback_compression_bench_create(
    const Allocator& allocator, const ScrollbackCompressionOptions& options);
Result<ScrollbackSearchBench*> scrollback_search_bench_create(const Allocator& allocator,
                                                              const ScrollbackSearchOptions& options);
Result<ScreenCloneBench*> screen_clone_bench_create(const Allocator& allocator,
                                                    const ScreenCloneOptions& options);
Result<TerminalResizeBench*> terminal_resize_bench_create(const Allocator& allocator,
                                                          const TerminalResizeOptions& options);

template <typename Options>
void terminal_bench_destroy(const Allocator& allocator, TerminalBench<Options>* bench) {
  terminal::terminal_deinit(bench->terminal, allocator);
  allocator.destroy(bench);
}

}  // namespace plinket::bench
