// The option records of the benchmarks whose steps live with the terminal
// benchmarks, and of terminal-snapshot and shaper-rows, with their option
// tables. A record's member defaults are the options' defaults; "=" with an
// empty value writes the default back. Every record owns its text copies
// through its arena.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/bench/bench_options.h"

namespace plinket::bench {

// bench_option_apply reaches for a member called `arena` in whatever record it is given, so the
// name is part of the contract.
struct ApcParserOptions {
  config::Arena arena;
  // Without a value until the option is given. Passed to bench_data_file_open as it is, that means
  // no file is opened.
  BenchText data;
};
// Ties the option's name to the member it sets; the member's type picks the parser. The count must
// match the entries: more entries than the count do not compile, while a count set too high leaves
// an entry with an empty name.
inline constexpr std::array<BenchOption<ApcParserOptions>, 1> kApcParserOptionTable{{
    {"data", &ApcParserOptions::data},
}};

// Same shape as ApcParserOptions but a type of its own, so a table for one cannot be applied to
// the other.
struct TerminalParserOptions {
  config::Arena arena;
  BenchText data;
};
inline constexpr std::array<BenchOption<TerminalParserOptions>, 1> kTerminalParserOptionTable{{
    {"data", &TerminalParserOptions::data},
}};

// A choice is stored as its position here. Adding a name anywhere but at the end shifts the later
// ones, and the numeric default in the record must be moved with them.
inline constexpr std::array<std::string_view, 4> kCodepointWidthModes{"noop", "wcwidth", "simd", "table"};
struct CodepointWidthOptions {
  config::Arena arena;
  BenchText data;
  // Starts at "noop", unlike the other mode options in these records, which start at index 1.
  BenchChoice mode{0};
};
// A choice entry needs its list of names as the third part. Left out, the list is empty and every
// name given to the option is an InvalidValue.
inline constexpr std::array<BenchOption<CodepointWidthOptions>, 2> kCodepointWidthOptionTable{{
    {"data", &CodepointWidthOptions::data},
    {"mode", &CodepointWidthOptions::mode, kCodepointWidthModes},
}};

inline constexpr std::array<std::string_view, 2> kGraphemeBreakModes{"noop", "table"};
struct GraphemeBreakOptions {
  config::Arena arena;
  BenchText data;
  // Index 1 is "table".
  BenchChoice mode{1};
};
inline constexpr std::array<BenchOption<GraphemeBreakOptions>, 2> kGraphemeBreakOptionTable{{
    {"data", &GraphemeBreakOptions::data},
    {"mode", &GraphemeBreakOptions::mode, kGraphemeBreakModes},
}};

inline constexpr std::array<std::string_view, 2> kHyperlinkMapModes{"lookup", "churn"};
// There is no text option here, yet the arena stays, because bench_option_apply passes
// record.arena on for every field type.
struct HyperlinkMapOptions {
  config::Arena arena;
  uint16_t entries = 4096;
  uint16_t loops = 1;
  // The parser's own bound is that of the type: 255 is stored as it is, and 256 is an
  // InvalidValue.
  uint8_t load_percent = 100;  // above 100 counts as 100
  // Index 1 is "churn".
  BenchChoice mode{1};
};
inline constexpr std::array<BenchOption<HyperlinkMapOptions>, 4> kHyperlinkMapOptionTable{{
    {"entries", &HyperlinkMapOptions::entries},
    {"loops", &HyperlinkMapOptions::loops},
    {"load-percent", &HyperlinkMapOptions::load_percent},
    {"mode", &HyperlinkMapOptions::mode, kHyperlinkMapModes},
}};

inline constexpr std::array<std::string_view, 5> kPageCompressionModes{"noop", "compress", "store",
                                                                       "decompress", "report"};
// Numbers are limited by their member's type alone, so widening or narrowing a member also changes
// what the command line accepts. Zero passes for each of them.
struct PageCompressionOptions {
  config::Arena arena;
  // Hex may be used as well: "--page-size=0x64000" gives this same 409600.
  uint64_t page_size = 409600;
  uint64_t retained_pages = 25;
  BenchText data;
  uint32_t loops = 1;
  BenchChoice mode{1};
};
// Options are found by name, so the order here need not follow the record's members.
inline constexpr std::array<BenchOption<PageCompressionOptions>, 5> kPageCompressionOptionTable{{
    {"page-size", &PageCompressionOptions::page_size},
    {"retained-pages", &PageCompressionOptions::retained_pages},
    {"data", &PageCompressionOptions::data},
    {"loops", &PageCompressionOptions::loops},
    {"mode", &PageCompressionOptions::mode, kPageCompressionModes},
}};

// These lists are matched exactly and per option: "incremental" works here but is an InvalidValue
// for the page compression mode, though both have "compress" at index 1.
inline constexpr std::array<std::string_view, 5> kScrollbackCompressionModes{
    "noop", "compress", "incremental", "restore", "report"};
struct ScrollbackCompressionOptions {
  config::Arena arena;
  // "--max-scrollback=10_000_000" writes the same number; the underscores are skipped.
  uint64_t max_scrollback = 10000000;
  BenchText data;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  BenchChoice mode{1};
};
inline constexpr std::array<BenchOption<ScrollbackCompressionOptions>, 5> kScrollbackCompressionOptionTable{{
    {"max-scrollback", &ScrollbackCompressionOptions::max_scrollback},
    {"data", &ScrollbackCompressionOptions::data},
    {"terminal-rows", &ScrollbackCompressionOptions::terminal_rows},
    {"terminal-cols", &ScrollbackCompressionOptions::terminal_cols},
    {"mode", &ScrollbackCompressionOptions::mode, kScrollbackCompressionModes},
}};

inline constexpr std::array<std::string_view, 3> kScrollbackSearchModes{"noop", "typing", "report"};
// The one record here whose text option has a default of its own.
struct ScrollbackSearchOptions {
  config::Arena arena;
  // The default points at a string literal, not into the arena. "--needle=" brings "error" back
  // instead of leaving an empty search text, so an empty needle cannot be set from the command
  // line.
  BenchText needle{"error"};
  uint64_t max_scrollback = 50000000;
  BenchText data;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  BenchChoice mode{1};
  // "--compress" alone turns it on. "--compress=" means false for any boolean, which agrees with
  // this default; a boolean that starts as true would not get its default back that way.
  bool compress = false;
};
inline constexpr std::array<BenchOption<ScrollbackSearchOptions>, 7> kScrollbackSearchOptionTable{{
    {"needle", &ScrollbackSearchOptions::needle},
    {"max-scrollback", &ScrollbackSearchOptions::max_scrollback},
    {"data", &ScrollbackSearchOptions::data},
    {"terminal-rows", &ScrollbackSearchOptions::terminal_rows},
    {"terminal-cols", &ScrollbackSearchOptions::terminal_cols},
    {"mode", &ScrollbackSearchOptions::mode, kScrollbackSearchModes},
    {"compress", &ScrollbackSearchOptions::compress},
}};

// Names are compared whole, so one that begins another, such as "render" and "render-scroll", is
// no conflict. Index 1, the record's default, is "clone".
inline constexpr std::array<std::string_view, 15> kScreenCloneModes{
    "noop",
    "clone",
    "render",
    "render-locked",
    "render-clean",
    "render-partial",
    "render-partial-kitty",
    "render-partial-kitty-fixed",
    "render-scroll",
    "render-scroll-kitty-fixed",
    "render-scroll-page",
    "render-output",
    "render-scroll-overscan",
    "render-output-overscan",
    "render-clean-overscan",
};
struct ScreenCloneOptions {
  config::Arena arena;
  BenchText data;
  uint32_t loops = 1;
  // 32 bits wide, so values above 65535 are accepted here, while the rows and columns below stop
  // at 65535.
  uint32_t cell_width = 10;
  uint32_t cell_height = 20;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  BenchChoice mode{1};
};
inline constexpr std::array<BenchOption<ScreenCloneOptions>, 7> kScreenCloneOptionTable{{
    {"data", &ScreenCloneOptions::data},
    {"loops", &ScreenCloneOptions::loops},
    {"cell-width", &ScreenCloneOptions::cell_width},
    {"cell-height", &ScreenCloneOptions::cell_height},
    {"terminal-rows", &ScreenCloneOptions::terminal_rows},
    {"terminal-cols", &ScreenCloneOptions::terminal_cols},
    {"mode", &ScreenCloneOptions::mode, kScreenCloneModes},
}};

inline constexpr std::array<std::string_view, 4> kTerminalFormatterModes{"noop", "format", "report",
                                                                         "roundtrip"};
// Three further choices, each with its own list. "screen" is in both of the next two, and the
// option given decides which one is searched.
inline constexpr std::array<std::string_view, 3> kTerminalFormatterEmits{"plain", "vt", "html"};
inline constexpr std::array<std::string_view, 2> kTerminalFormatterKinds{"screen", "terminal"};
inline constexpr std::array<std::string_view, 3> kTerminalFormatterRegions{"screen", "active", "history"};
// The defaults spell out as mode "format", emit "vt", formatter "screen" and region "screen".
struct TerminalFormatterOptions {
  config::Arena arena;
  BenchText data;
  uint32_t loops = 25;
  uint16_t terminal_rows = 24;
  uint16_t terminal_cols = 80;
  BenchChoice mode{1};
  BenchChoice emit{1};
  BenchChoice formatter{0};
  BenchChoice region{0};
  // Both switches start off and take a bare "--unwrap" or "--pin-map"; the other options of this
  // record fail with ValueRequired when no "=" follows.
  bool unwrap = false;
  bool pin_map = false;
};
inline constexpr std::array<BenchOption<TerminalFormatterOptions>, 10> kTerminalFormatterOptionTable{{
    {"data", &TerminalFormatterOptions::data},
    {"loops", &TerminalFormatterOptions::loops},
    {"terminal-rows", &TerminalFormatterOptions::terminal_rows},
    {"terminal-cols", &TerminalFormatterOptions::terminal_cols},
    {"mode", &TerminalFormatterOptions::mode, kTerminalFormatterModes},
    {"emit", &TerminalFormatterOptions::emit, kTerminalFormatterEmits},
    {"formatter", &TerminalFormatterOptions::formatter, kTerminalFormatterKinds},
    {"region", &TerminalFormatterOptions::region, kTerminalFormatterRegions},
    {"unwrap", &TerminalFormatterOptions::unwrap},
    {"pin-map", &TerminalFormatterOptions::pin_map},
}};

inline constexpr std::array<std::string_view, 5> kTerminalResizeModes{"noop", "cols", "cols-no-reflow",
                                                                      "rows", "both"};
// Two sizes live side by side: the starting rows and columns, which have defaults, and the resize
// targets, which may be missing.
struct TerminalResizeOptions {
  config::Arena arena;
  uint64_t scrollback_bytes = 50000000;
  BenchText data;
  uint32_t loops = 1;
  uint32_t fill_lines = 10000;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  // None means not given, which differs from a given 0. "--resize-cols=" returns to none, and a
  // number is held to 65535 as for a plain 16-bit member.
  std::optional<uint16_t> resize_cols;
  std::optional<uint16_t> resize_rows;
  BenchChoice mode{1};
};
inline constexpr std::array<BenchOption<TerminalResizeOptions>, 9> kTerminalResizeOptionTable{{
    {"scrollback-bytes", &TerminalResizeOptions::scrollback_bytes},
    {"data", &TerminalResizeOptions::data},
    {"loops", &TerminalResizeOptions::loops},
    {"fill-lines", &TerminalResizeOptions::fill_lines},
    {"terminal-rows", &TerminalResizeOptions::terminal_rows},
    {"terminal-cols", &TerminalResizeOptions::terminal_cols},
    {"resize-cols", &TerminalResizeOptions::resize_cols},
    {"resize-rows", &TerminalResizeOptions::resize_rows},
    {"mode", &TerminalResizeOptions::mode, kTerminalResizeModes},
}};

inline constexpr std::array<std::string_view, 5> kTerminalSnapshotModes{"noop", "encode", "decode",
                                                                        "decode-ready", "report"};
inline constexpr std::array<std::string_view, 4> kKittyPatterns{"flat", "gradient", "textured", "noise"};
// Three text options share the one arena. Giving one of them again makes a new copy and points the
// member at it.
struct TerminalSnapshotOptions {
  config::Arena arena;
  BenchText data;
  BenchText output;
  BenchText kitty_image;
  uint32_t loops = 1;
  uint32_t kitty_images = 0;
  uint32_t kitty_width = 256;
  uint32_t kitty_height = 256;
  uint16_t terminal_rows = 24;
  uint16_t terminal_cols = 80;
  BenchChoice mode{1};
  // Index 2 is "textured" in kKittyPatterns.
  BenchChoice kitty_pattern{2};
};
// "kitty-image" is a text and "kitty-images" a number. Names must match in full, so neither is
// taken for the other.
inline constexpr std::array<BenchOption<TerminalSnapshotOptions>, 11> kTerminalSnapshotOptionTable{{
    {"data", &TerminalSnapshotOptions::data},
    {"output", &TerminalSnapshotOptions::output},
    {"kitty-image", &TerminalSnapshotOptions::kitty_image},
    {"loops", &TerminalSnapshotOptions::loops},
    {"kitty-images", &TerminalSnapshotOptions::kitty_images},
    {"kitty-width", &TerminalSnapshotOptions::kitty_width},
    {"kitty-height", &TerminalSnapshotOptions::kitty_height},
    {"terminal-rows", &TerminalSnapshotOptions::terminal_rows},
    {"terminal-cols", &TerminalSnapshotOptions::terminal_cols},
    {"mode", &TerminalSnapshotOptions::mode, kTerminalSnapshotModes},
    {"kitty-pattern", &TerminalSnapshotOptions::kitty_pattern, kKittyPatterns},
}};

// No "noop" in this list, so index 0 is already "runs"; the default, index 1, is "shape".
inline constexpr std::array<std::string_view, 2> kShaperRowsModes{"runs", "shape"};
struct ShaperRowsOptions {
  config::Arena arena;
  BenchText data;
  uint32_t iterations = 200;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  BenchChoice mode{1};
};
// The span handed to bench_options_parse refers to this table, which as an inline constexpr object
// lives for the whole program.
inline constexpr std::array<BenchOption<ShaperRowsOptions>, 5> kShaperRowsOptionTable{{
    {"data", &ShaperRowsOptions::data},
    {"iterations", &ShaperRowsOptions::iterations},
    {"terminal-rows", &ShaperRowsOptions::terminal_rows},
    {"terminal-cols", &ShaperRowsOptions::terminal_cols},
    {"mode", &ShaperRowsOptions::mode, kShaperRowsModes},
}};

}  // namespace plinket::bench
