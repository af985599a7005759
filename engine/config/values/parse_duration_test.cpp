/*
 * Runs parse_duration over two tables, one of texts with their sums in nanoseconds and one of
 * texts with the error each must give.
 */
#include "engine/config/values/parse_duration.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::config {
namespace {

constexpr uint64_t kSecond = 1'000'000'000;

// A bare zero discards terms already summed, so "1h 0" is 0. "600y" is about 1.89e19 ns, above
// 2^64 - 1, and saturates.
TEST(ParseDurationTest, Terms) {
  const struct {
    std::string_view text;
    uint64_t nanoseconds;
  } cases[] = {
      {"1h30m", 5400 * kSecond}, {"1h 30m", 5400 * kSecond}, {"90m", 5400 * kSecond},
      {"5400s", 5400 * kSecond}, {"1_000ms", kSecond},       {"5ms", 5'000'000},
      {"1\xC2\xB5s", 1000},      {"1us", 1000},              {"7ns", 7},
      {"0", 0},                  {"1h 0", 0},                {"\t1s\n", kSecond},
      {"1w1d", 8 * 86400 * kSecond}, {"600y", UINT64_MAX},   {"1s1s", 2 * kSecond},
  };
  for (const auto& c : cases) {
    auto result = parse_duration(c.text);
    ASSERT_TRUE(result) << '"' << c.text << '"';
    EXPECT_EQ(result->nanoseconds, c.nanoseconds) << '"' << c.text << '"';
  }
}

TEST(ParseDurationTest, Failures) {
  // Twenty nines exceed 2^64 - 1, so here the number itself does not fit. That is InvalidValue,
  // while a number that fits saturates once multiplied by its unit.
  const std::string nines_year = std::string(20, '9') + "y";
  const struct {
    std::string_view text;
    Error error;
  } cases[] = {
      {"30 m", Error::InvalidValue}, {"5", Error::InvalidValue},    {"1.5s", Error::InvalidValue},
      {"5S", Error::InvalidValue},   {"_1s", Error::InvalidValue},  {"1mo", Error::InvalidValue},
      {"s", Error::InvalidValue},    {nines_year, Error::InvalidValue},
      {"", Error::ValueRequired},    {" \t\n", Error::ValueRequired},
  };
  for (const auto& c : cases) {
    auto result = parse_duration(c.text);
    // Stops the test on an unexpected success, before error() is read from it.
    ASSERT_FALSE(result) << '"' << c.text << '"';
    EXPECT_EQ(result.error(), c.error) << '"' << c.text << '"';
  }
  EXPECT_EQ(parse_duration(std::nullopt).error(), Error::ValueRequired);
}

}  // namespace
}  // namespace plinket::config
