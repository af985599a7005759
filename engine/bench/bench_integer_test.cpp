/*
 * Checks bench_parse_integer against a table of texts, each with its limit and the expected number
 * or none for a rejection.
 */
#include "engine/bench/bench_integer.h"

#include <gtest/gtest.h>

#include <optional>

namespace plinket::bench {
namespace {

TEST(BenchParseInteger, ReadsTheAcceptedFormsAndRejectsTheRest) {
  struct Case {
    std::string_view text;
    uint64_t max;
    std::optional<uint64_t> value;  // none: InvalidValue
  };
  // The limits come in pairs on either side of the edge: 65535 passes and 65536 fails under 65535,
  // and the two longest numbers do the same at UINT64_MAX, where a check made after multiplying
  // would have wrapped.
  const Case cases[] = {
      {"0", 65535, 0},
      {"1000", 65535, 1000},
      {"1_000", 65535, 1000},
      {"0x10", 65535, 16},
      {"0xfF", 65535, 255},
      {"0o17", 65535, 15},
      {"0b101", 65535, 5},
      {"+7", 65535, 7},
      {"-0", 65535, 0},
      {"0x", 65535, std::nullopt},  // too short for a prefix: read as decimal
      {"65535", 65535, 65535},
      {"65536", 65535, std::nullopt},
      {"256", 255, std::nullopt},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, std::nullopt},
      {"_1", 65535, std::nullopt},
      {"1_", 65535, std::nullopt},
      {"-1", 65535, std::nullopt},
      {"0X10", 65535, std::nullopt},
      {"0b102", 65535, std::nullopt},
      {"12a", 65535, std::nullopt},
      {"", 65535, std::nullopt},
      {"-", 65535, std::nullopt},
      {" 1", 65535, std::nullopt},
  };
  for (const Case& c : cases) {
    Result<uint64_t> got = bench_parse_integer(c.text, c.max);
    if (c.value) {
      // ASSERT ends the test here, so the next line never reads a value that is absent. The
      // streamed text names the failing row.
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, *c.value) << c.text;
    } else {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error(), Error::InvalidValue) << c.text;
    }
  }
}

}  // namespace
}  // namespace plinket::bench
