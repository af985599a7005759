/*
 * Checks the boundary test one codepoint at a time, feeding each returned state into the next
 * call, then runs both modes end to end over a small file to see that they succeed and leave the
 * file closed.
 */
#include "engine/bench/grapheme_break_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class GraphemeBreakBenchTest : public BenchTest {};

TEST_F(GraphemeBreakBenchTest, BoundaryTestCarriesItsState) {
  struct Case {
    uint32_t previous;
    uint32_t codepoint;
    bool boundary;
  };
  // U+0000 before the first codepoint; a combining accent joins its letter.
  const Case cases[] = {{0, 'e', true}, {'e', 0x0301, false}, {0x0301, 'x', true}};
  uint8_t state = 0;
  for (const Case& c : cases) {
    bool boundary = false;
    state = grapheme_break_bench_test(c.previous, c.codepoint, state, boundary);
    EXPECT_EQ(boundary, c.boundary) << std::hex << c.codepoint;
  }
}

TEST_F(GraphemeBreakBenchTest, BothModesReadTheWholeFile) {
  // The bytes are an "e", the two-byte U+0301 and 0xFF, which occurs nowhere in valid UTF-8, so
  // the run also meets malformed input.
  const std::string path = data_file("e\xCC\x81\xFF");
  for (uint8_t mode : {0, 1}) {
    GraphemeBreakOptions options;
    options.mode.value = mode;
    options.data.value = path;
    GraphemeBreakBench* bench = grapheme_break_bench_create(c_allocator(), options).value();
    EXPECT_TRUE(bench_run(grapheme_break_bench_benchmark(*bench)));
    EXPECT_FALSE(bench->source.file.open);
    grapheme_break_bench_destroy(c_allocator(), bench);
  }
}

}  // namespace
}  // namespace plinket::bench
