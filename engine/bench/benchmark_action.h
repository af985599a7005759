// The names the benchmark command accepts, one row per benchmark with its
// numeric value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::bench {

// Each row gives the enumerator, its value and its text. Values must run from 0 without gaps in
// row order, because the name array is filled row by row and then indexed by value: swapping two
// rows but not their numbers would give each action the other's name.
#define PLINKET_BENCHMARK_ACTIONS(X)                     \
  X(apc_parser, 0, "apc-parser")                         \
  X(codepoint_width, 1, "codepoint-width")               \
  X(grapheme_break, 2, "grapheme-break")                 \
  X(hyperlink_map, 3, "hyperlink-map")                   \
  X(page_compression, 4, "page-compression")             \
  X(scrollback_compression, 5, "scrollback-compression") \
  X(scrollback_search, 6, "scrollback-search")           \
  X(screen_clone, 7, "screen-clone")                     \
  X(terminal_formatter, 8, "terminal-formatter")         \
  X(terminal_parser, 9, "terminal-parser")               \
  X(terminal_resize, 10, "terminal-resize")              \
  X(terminal_snapshot, 11, "terminal-snapshot")          \
  X(terminal_stream, 12, "terminal-stream")              \
  X(is_symbol, 13, "is-symbol")                          \
  X(osc_parser, 14, "osc-parser")                        \
  X(shaper_rows, 15, "shaper-rows")

enum class BenchmarkAction : uint8_t {
#define PLINKET_BENCHMARK_ACTION_ENUM(name, value, text) name = value,
  PLINKET_BENCHMARK_ACTIONS(PLINKET_BENCHMARK_ACTION_ENUM)
#undef PLINKET_BENCHMARK_ACTION_ENUM
};

// Must equal the number of rows, since it sizes the name array. Too small does not compile; too
// large leaves empty names at the end, which a loop over the count would visit.
inline constexpr size_t kBenchmarkActionCount = 16;

// `action` indexes the array without a range check, so it must be one of the listed values, 0 to
// 15.
std::string_view benchmark_action_name(BenchmarkAction action);

// Exact, case-sensitive match; none for any other text.
std::optional<BenchmarkAction> benchmark_action_from_name(std::string_view name);

}  // namespace plinket::bench
