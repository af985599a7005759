/*
 * Runs argument strings through the benchmark option parser and checks the record or the error
 * that comes out. Except in the out-of-memory test, `Parsed` owns the record: it gives the arena a
 * parent, parses, and releases the arena at the end of its scope, so a case starts from the
 * defaults and keeps nothing of the one before. The tests use the option tables of several
 * benchmarks because the value types differ between them.
 */
#include "engine/bench/bench_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/is_symbol_benchmark.h"
#include "engine/bench/terminal_stream_benchmark.h"

namespace plinket::bench {
namespace {

// Parses `args` into a fresh record of `Record` and releases its arena.
template <typename Record>
struct Parsed {
  Record record;
  Result<void> result;
  Parsed(std::span<const BenchOption<Record>> table, std::string_view args) {
    // The arena needs its parent before the parse, because text values are copied through it while
    // parsing.
    record.arena.parent = c_allocator();
    result = bench_options_parse(table, record, c_allocator(), args);
  }
  // Runs after a failed parse as well, since an earlier argument may already have been copied.
  ~Parsed() { config::arena_deinit(record.arena); }
  // A copy would release the same arena a second time.
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
};

// Keeps a missing value apart from an empty one: nullopt against "".
std::optional<std::string> text(const BenchText& field) {
  if (!field.value) return std::nullopt;
  return std::string(*field.value);
}

TEST(BenchOptions, ArgumentSyntaxErrors) {
  struct Case {
    std::string_view args;
    Error error;
  };
  // Three kinds of failure: an argument that names no option of this table, an option without its
  // value, and a value that does not fit. 65536 and 256 are one above the largest uint16_t and
  // uint8_t. In the last row a good first argument does not save the string.
  const Case cases[] = {
      {"loops=2", Error::InvalidField},
      {"-loops=2", Error::InvalidField},
      {"--", Error::InvalidField},
      {"-", Error::InvalidField},
      {"--data=x", Error::InvalidField},
      {"--Loops=2", Error::InvalidField},
      {"--loops", Error::ValueRequired},
      {"--mode", Error::ValueRequired},
      {"--loops=_1", Error::InvalidValue},
      {"--loops=-1", Error::InvalidValue},
      {"--loops=65536", Error::InvalidValue},
      {"--load-percent=256", Error::InvalidValue},
      {"--mode=Churn", Error::InvalidValue},
      {"--loops=2 --bogus", Error::InvalidField},
  };
  for (const Case& c : cases) {
    Parsed<HyperlinkMapOptions> parsed(kHyperlinkMapOptionTable, c.args);
    ASSERT_FALSE(parsed.result) << c.args;
    EXPECT_EQ(parsed.result.error(), c.error) << c.args;
  }
}

TEST(BenchOptions, IntegersAndChoices) {
  struct Case {
    std::string_view args;
    uint16_t entries;
    uint16_t loops;
    uint8_t load_percent;
    uint8_t mode;
  };
  // The empty string shows the defaults. The prefixes 0x and 0b choose the base, so 0x10 is 16 and
  // 0b11 is 3. Later arguments win: after `--loops=7`, `--loops=9` leaves 9 and `--loops=` goes
  // back to 1.
  const Case cases[] = {
      {"", 4096, 1, 100, 1},
      {"--loops=0x10", 4096, 16, 100, 1},
      {"--loops=1_000", 4096, 1000, 100, 1},
      {"--loops=7 --loops=", 4096, 1, 100, 1},
      {"--loops=7 --loops=9", 4096, 9, 100, 1},
      {"--load-percent=200", 4096, 1, 200, 1},
      {"--mode=lookup", 4096, 1, 100, 0},
      {"--mode=lookup --mode=", 4096, 1, 100, 1},
      {" \t--entries=16\n--loops=0b11\r", 16, 3, 100, 1},
  };
  for (const Case& c : cases) {
    Parsed<HyperlinkMapOptions> parsed(kHyperlinkMapOptionTable, c.args);
    ASSERT_TRUE(parsed.result) << c.args;
    EXPECT_EQ(parsed.record.entries, c.entries) << c.args;
    EXPECT_EQ(parsed.record.loops, c.loops) << c.args;
    EXPECT_EQ(parsed.record.load_percent, c.load_percent) << c.args;
    EXPECT_EQ(parsed.record.mode.value, c.mode) << c.args;
  }
}

// An empty value must bring back the default of the record at hand and not simply the first
// choice: 0 for two of these records, 1 for the other two.
TEST(BenchOptions, EmptyModeRestoresEachBenchmarksDefault) {
  EXPECT_EQ(
      Parsed<CodepointWidthOptions>(kCodepointWidthOptionTable, "--mode=table --mode=").record.mode.value, 0);
  EXPECT_EQ(Parsed<GraphemeBreakOptions>(kGraphemeBreakOptionTable, "--mode=noop --mode=").record.mode.value,
            1);
  EXPECT_EQ(Parsed<ScreenCloneOptions>(kScreenCloneOptionTable, "--mode=render --mode=").record.mode.value,
            1);
  EXPECT_EQ(Parsed<IsSymbolOptions>(kIsSymbolOptionTable, "--mode=table --mode=").record.mode.value, 0);
  Parsed<ScreenCloneOptions> last(kScreenCloneOptionTable, "--mode=render-clean-overscan");
  ASSERT_TRUE(last.result);
  EXPECT_EQ(last.record.mode.value, 14);
}

TEST(BenchOptions, Texts) {
  struct Case {
    std::string_view args;
    std::optional<std::string> needle;
    std::optional<std::string> data;
  };
  // `needle` has a default text and `data` has none, so an empty value gives "error" for one and
  // nullopt for the other. Quotes keep a space inside one argument, and a backslash makes a quote
  // part of the text.
  const Case cases[] = {
      {"", "error", std::nullopt},
      {"--needle=warn --needle=", "error", std::nullopt},
      {"--needle=\"two words\"", "two words", std::nullopt},
      {"--needle=a\\\"b", "a\"b", std::nullopt},
      {"--data=one --data=two", "error", "two"},
      {"--data=one --data=", "error", std::nullopt},
      {"--data=-", "error", "-"},
  };
  for (const Case& c : cases) {
    Parsed<ScrollbackSearchOptions> parsed(kScrollbackSearchOptionTable, c.args);
    ASSERT_TRUE(parsed.result) << c.args;
    EXPECT_EQ(text(parsed.record.needle), c.needle) << c.args;
    EXPECT_EQ(text(parsed.record.data), c.data) << c.args;
  }
  Parsed<ScrollbackSearchOptions> missing(kScrollbackSearchOptionTable, "--needle");
  ASSERT_FALSE(missing.result);
  EXPECT_EQ(missing.result.error(), Error::ValueRequired);
}

TEST(BenchOptions, Booleans) {
  struct Case {
    std::string_view args;
    std::optional<bool> value;  // none: InvalidValue
  };
  // A bare flag means true, while an equals sign with nothing after it returns to the default,
  // false. Spellings are matched exactly, so `T` passes and `TRUE` does not.
  const Case cases[] = {
      {"", false},
      {"--compress", true},
      {"--compress=", false},
      {"--compress=1", true},
      {"--compress=t", true},
      {"--compress=T", true},
      {"--compress=true", true},
      {"--compress=0", false},
      {"--compress=f", false},
      {"--compress=F", false},
      {"--compress=false", false},
      {"--compress=yes", std::nullopt},
      {"--compress=TRUE", std::nullopt},
      {"--compress --compress=", false},
  };
  for (const Case& c : cases) {
    Parsed<ScrollbackSearchOptions> parsed(kScrollbackSearchOptionTable, c.args);
    if (!c.value) {
      ASSERT_FALSE(parsed.result) << c.args;
      EXPECT_EQ(parsed.result.error(), Error::InvalidValue) << c.args;
      continue;
    }
    ASSERT_TRUE(parsed.result) << c.args;
    EXPECT_EQ(parsed.record.compress, *c.value) << c.args;
  }
}

TEST(BenchOptions, OptionalIntegers) {
  // Zero is a value here and not a sign for unset, so it must arrive as an optional that holds 0.
  Parsed<TerminalResizeOptions> set(kTerminalResizeOptionTable, "--resize-cols=100 --resize-rows=0");
  ASSERT_TRUE(set.result);
  EXPECT_EQ(set.record.resize_cols, std::optional<uint16_t>(100));
  EXPECT_EQ(set.record.resize_rows, std::optional<uint16_t>(0));
  Parsed<TerminalResizeOptions> unset(kTerminalResizeOptionTable, "--resize-cols=100 --resize-cols=");
  ASSERT_TRUE(unset.result);
  EXPECT_EQ(unset.record.resize_cols, std::nullopt);
  Parsed<TerminalResizeOptions> bare(kTerminalResizeOptionTable, "--resize-cols");
  ASSERT_FALSE(bare.result);
  EXPECT_EQ(bare.result.error(), Error::ValueRequired);
}

TEST(BenchOptions, TerminalStreamRecord) {
  Parsed<TerminalStreamOptions> parsed(
      kTerminalStreamOptionTable,
      "--scrollback-max-bytes=0x100 --continuation-enabled --grapheme-width=unicode --terminal-rows=0");
  ASSERT_TRUE(parsed.result);
  EXPECT_EQ(parsed.record.scrollback_max_bytes, 256u);
  EXPECT_TRUE(parsed.record.continuation_enabled);
  EXPECT_EQ(parsed.record.grapheme_width.value, uint8_t(GraphemeWidthMethod::unicode));
  EXPECT_EQ(parsed.record.terminal_rows, 0);  // refused only when the terminal is made
  EXPECT_EQ(parsed.record.continuation_max_bytes, 1048576u);
}

TEST(BenchOptions, OutOfMemoryForTheWorkingBufferAndForCopies) {
  FailingAllocator failing;
  // The first allocation fails. `--loops=2` stores no text, so the error comes from the working
  // buffer.
  failing.fail_index = 0;
  HyperlinkMapOptions record;
  Result<void> result = bench_options_parse<HyperlinkMapOptions>(kHyperlinkMapOptionTable, record,
                                                                 failing.allocator(), "--loops=2");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);

  FailingAllocator arena_parent;
  arena_parent.fail_index = 0;
  ScrollbackSearchOptions search;
  // Here the working buffer comes from the C allocator, which leaves the copy of `x` into the
  // arena as the request that fails.
  search.arena.parent = arena_parent.allocator();
  result = bench_options_parse<ScrollbackSearchOptions>(kScrollbackSearchOptionTable, search, c_allocator(),
                                                        "--needle=x");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  // No `Parsed` owns this record, so its arena is released by hand.
  config::arena_deinit(search.arena);
}

}  // namespace
}  // namespace plinket::bench
