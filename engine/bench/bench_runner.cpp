/*
 * Maps a benchmark action to the pieces that make up that benchmark and runs them in one fixed
 * sequence. The switch in `benchmark_cli_run` picks an option table and the functions that create,
 * destroy and describe the benchmark; the template `run` then takes the same steps for all of
 * them. The argument string fills a record, a context is created from the record, and the context
 * is destroyed before the record's arena is released. Errors travel back in the returned result,
 * and the arena is released on the error paths too.
 */
#include "engine/bench/bench_runner.h"

#include "engine/bench/apc_parser_benchmark.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/bench/codepoint_width_benchmark.h"
#include "engine/bench/grapheme_break_benchmark.h"
#include "engine/bench/hyperlink_map_benchmark.h"
#include "engine/bench/is_symbol_benchmark.h"
#include "engine/bench/osc_parser_benchmark.h"
#include "engine/bench/page_compression_benchmark.h"
#include "engine/bench/screen_clone_benchmark.h"
#include "engine/bench/scrollback_compression_benchmark.h"
#include "engine/bench/scrollback_search_benchmark.h"
#include "engine/bench/shaper_rows_benchmark.h"
#include "engine/bench/terminal_bench_contexts.h"
#include "engine/bench/terminal_formatter_benchmark.h"
#include "engine/bench/terminal_parser_benchmark.h"
#include "engine/bench/terminal_resize_benchmark.h"
#include "engine/bench/terminal_snapshot_benchmark.h"
#include "engine/bench/terminal_stream_benchmark.h"

namespace plinket::bench {

namespace {

// Parses the options, builds the context, runs it once and releases both;
// the first error of the three is the result.
template <typename Record, typename Context>
Result<void> run(const Allocator& allocator, std::string_view args, std::span<const BenchOption<Record>> options,
                 Result<Context*> (*create)(const Allocator&, const Record&),
                 void (*destroy)(const Allocator&, Context*), Benchmark (*benchmark)(Context&)) {
  // Lives on this frame for the whole run, so a context may keep references into it.
  Record record;
  record.arena.parent = allocator;
  Result<void> result = bench_options_parse(options, record, allocator, args);
  // A failed parse skips creation but not the arena release below: with `--needle=x --bogus`, the
  // text may already be copied when the second argument fails.
  if (result) {
    Result<Context*> context = create(allocator, record);
    if (context) {
      // `**context` opens the result and then the pointer. An error of the run is kept in `result`
      // and not returned at once, so that the destroy below still happens.
      result = bench_run(benchmark(**context));
      // Must come before the arena release, because the context was built from the record and may
      // still point at its texts.
      destroy(allocator, *context);
    } else {
      // There is no context to destroy here; cleaning up a half-built one is left to `create`.
      result = std::unexpected(context.error());
    }
  }
  config::arena_deinit(record.arena);
  return result;
}

}  // namespace

Result<void> benchmark_cli_run(const Allocator& allocator, BenchmarkAction action, std::string_view args) {
  using A = BenchmarkAction;
  // There is no default case: a value outside the listed actions leaves the switch and reaches the
  // last return. A new action needs its own case, or it ends there too.
  switch (action) {
    case A::apc_parser:
      // Both types are spelled out so that the table can convert to the span parameter. The
      // compiler then checks that the table and the three functions agree on the same record and
      // context.
      return run<ApcParserOptions, ApcParserBench>(allocator, args, kApcParserOptionTable, apc_parser_bench_create,
                                                   apc_parser_bench_destroy, apc_parser_bench_benchmark);
    case A::codepoint_width:
      return run<CodepointWidthOptions, CodepointWidthBench>(
          allocator, args, kCodepointWidthOptionTable, codepoint_width_bench_create, codepoint_width_bench_destroy,
          codepoint_width_bench_benchmark);
    case A::grapheme_break:
      return run<GraphemeBreakOptions, GraphemeBreakBench>(
          allocator, args, kGraphemeBreakOptionTable, grapheme_break_bench_create, grapheme_break_bench_destroy,
          grapheme_break_bench_benchmark);
    case A::hyperlink_map:
      return run<HyperlinkMapOptions, HyperlinkMapBench>(
          allocator, args, kHyperlinkMapOptionTable, hyperlink_map_bench_create, hyperlink_map_bench_destroy,
          hyperlink_map_bench_benchmark);
    case A::page_compression:
      return run<PageCompressionOptions, PageCompressionBench>(
          allocator, args, kPageCompressionOptionTable, page_compression_bench_create, page_compression_bench_destroy,
          page_compression_bench_benchmark);
    case A::scrollback_compression:
      // The destroy function is a template picked by record type, as it is for the search, clone
      // and resize benchmarks, so its argument has to name the same record as the call.
      return run<ScrollbackCompressionOptions, ScrollbackCompressionBench>(
          allocator, args, kScrollbackCompressionOptionTable, scrollback_compression_bench_create,
          terminal_bench_destroy<ScrollbackCompressionOptions>, scrollback_compression_bench_benchmark);
    case A::scrollback_search:
      return run<ScrollbackSearchOptions, ScrollbackSearchBench>(
          allocator, args, kScrollbackSearchOptionTable, scrollback_search_bench_create,
          terminal_bench_destroy<ScrollbackSearchOptions>, scrollback_search_bench_benchmark);
    case A::screen_clone:
      return run<ScreenCloneOptions, ScreenCloneBench>(allocator, args, kScreenCloneOptionTable,
                                                       screen_clone_bench_create,
                                                       terminal_bench_destroy<ScreenCloneOptions>,
                                                       screen_clone_bench_benchmark);
    case A::terminal_formatter:
      return run<TerminalFormatterOptions, TerminalFormatterBench>(
          allocator, args, kTerminalFormatterOptionTable, terminal_formatter_bench_create,
          terminal_formatter_bench_destroy, terminal_formatter_bench_benchmark);
    case A::terminal_parser:
      return run<TerminalParserOptions, TerminalParserBench>(
          allocator, args, kTerminalParserOptionTable, terminal_parser_bench_create, terminal_parser_bench_destroy,
          terminal_parser_bench_benchmark);
    case A::terminal_resize:
      return run<TerminalResizeOptions, TerminalResizeBench>(allocator, args, kTerminalResizeOptionTable,
                                                             terminal_resize_bench_create,
                                                             terminal_bench_destroy<TerminalResizeOptions>,
                                                             terminal_resize_bench_benchmark);
    case A::terminal_snapshot:
      return run<TerminalSnapshotOptions, TerminalSnapshotBench>(
          allocator, args, kTerminalSnapshotOptionTable, terminal_snapshot_bench_create,
          terminal_snapshot_bench_destroy, terminal_snapshot_bench_benchmark);
    case A::terminal_stream:
      return run<TerminalStreamOptions, TerminalStreamBench>(
          allocator, args, kTerminalStreamOptionTable, terminal_stream_bench_create,
          terminal_stream_bench_destroy, terminal_stream_bench_benchmark);
    case A::is_symbol:
      return run<IsSymbolOptions, IsSymbolBench>(allocator, args, kIsSymbolOptionTable,
                                                 is_symbol_bench_create, is_symbol_bench_destroy,
                                                 is_symbol_bench_benchmark);
    case A::osc_parser:
      return run<OscParserBenchOptions, OscParserBench>(allocator, args, kOscParserOptionTable,
                                                        osc_parser_bench_create, osc_parser_bench_destroy,
                                                        osc_parser_bench_benchmark);
    case A::shaper_rows:
      return run<ShaperRowsOptions, ShaperRowsBench>(allocator, args, kShaperRowsOptionTable,
                                                     shaper_rows_bench_create, shaper_rows_bench_destroy,
                                                     shaper_rows_bench_benchmark);
  }
  // For a value that matches no action, such as an integer cast to the enum. Parsing can give the
  // same error, so the error alone does not tell the caller that the action was unknown.
  return std::unexpected(Error::InvalidValue);
}

}  // namespace plinket::bench
