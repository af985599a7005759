/*
 * Checks the integer, limit and float parsers mostly through tables of a text and an optional
 * value, where an empty optional means the text must be refused. Separate expectations cover what
 * a table cannot show, such as which error is given or a NaN result.
 */
#include "engine/config/values/parse_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/config/values/parse_float.h"
#include "engine/config/values/parse_limit.h"

namespace plinket::config {
namespace {

// Folds every error into nullopt, so one comparison checks both acceptance and value. Tests that
// care which error it is call parse_int directly.
template <typename T>
std::optional<T> value_of(std::string_view text) {
  auto result = parse_int<T>(text);
  return result ? std::optional<T>(*result) : std::nullopt;
}

// Doubled underscores inside the digits pass, but one next to the prefix ("0x_1") does not, since
// the prefix is gone when the ends are checked.
TEST(ParseIntTest, AutoBaseU32) {
  const struct {
    std::string_view text;
    std::optional<uint32_t> value;
  } cases[] = {
      {"0x50", 80},         {"0X50", 80},           {"0x1F", 31},       {"0o17", 15},
      {"0B101", 5},         {"1_000", 1000},        {"1__0", 10},       {"+7", 7},
      {"-0", 0},            {"-0x0", 0},            {"4294967295", 4294967295u},
      {"0x", std::nullopt}, {"-1", std::nullopt},   {"4294967296", std::nullopt},
      {"_1", std::nullopt}, {"1_", std::nullopt},   {"0x_1", std::nullopt},
      {"", std::nullopt},   {"+", std::nullopt},    {" 1", std::nullopt},
      {"1 ", std::nullopt}, {"0b12", std::nullopt}, {"12a", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(value_of<uint32_t>(c.text), c.value) << '"' << c.text << '"';
}

// Each limit is paired with the value one past it, as the fit to the type is a separate step from
// reading the digits.
TEST(ParseIntTest, WidthsAndSigns) {
  EXPECT_EQ(value_of<int16_t>("-32768"), int16_t{-32768});
  EXPECT_EQ(value_of<int16_t>("32767"), int16_t{32767});
  EXPECT_EQ(value_of<int16_t>("-32769"), std::nullopt);
  EXPECT_EQ(value_of<int16_t>("32768"), std::nullopt);
  EXPECT_EQ(value_of<uint8_t>("255"), uint8_t{255});
  EXPECT_EQ(value_of<uint8_t>("0b1111_1111"), uint8_t{255});
  EXPECT_EQ(value_of<uint8_t>("256"), std::nullopt);
  EXPECT_EQ(value_of<uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(value_of<uint64_t>("18446744073709551616"), std::nullopt);
  EXPECT_EQ(value_of<int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_int<uint32_t>("-1").error(), Error::Overflow);
  EXPECT_EQ(parse_int<uint32_t>("1x").error(), Error::InvalidCharacter);
}

TEST(ParseIntTest, FixedBaseTakesNoPrefix) {
  EXPECT_EQ(parse_int<int32_t>("-1_0", 10).value(), -10);
  // With the base fixed at 10 the "x" is an ordinary character and no digit.
  EXPECT_FALSE(parse_int<uint32_t>("0x10", 10));
}

TEST(ParseLimitTest, WordOrCount) {
  EXPECT_EQ(parse_limit("unlimited").value(), UINT64_MAX);
  EXPECT_EQ(parse_limit("0x10").value(), 16u);
  EXPECT_EQ(parse_limit("Unlimited").error(), Error::InvalidValue);
  EXPECT_EQ(parse_limit(" 1").error(), Error::InvalidValue);
  EXPECT_EQ(parse_limit(std::nullopt).error(), Error::ValueRequired);
}

// "1e" is refused because the number ends before the "e", which leaves a character unread.
// "nan(1)" fails since words must match in full.
TEST(ParseFloatTest, Grammar) {
  const struct {
    std::string_view text;
    std::optional<double> value;
  } cases[] = {
      {"1.5", 1.5},          {"+2", 2},             {"-0.25", -0.25},      {"1e1", 10},
      {"1_000.5", 1000.5},   {"0x1p4", 16},         {"0X1.8p1", 3},        {".5", 0.5},
      {"INF", HUGE_VAL},     {"-Infinity", -HUGE_VAL},
      {"1__0", std::nullopt}, {"_1", std::nullopt}, {"1_", std::nullopt},  {"1_.5", std::nullopt},
      {"", std::nullopt},    {" 1", std::nullopt},  {"1 ", std::nullopt},  {"1e", std::nullopt},
      {"0x", std::nullopt},  {"--1", std::nullopt}, {"+-1", std::nullopt}, {"nan(1)", std::nullopt},
      {"infinit", std::nullopt}, {"1.5s", std::nullopt},
  };
  for (const auto& c : cases) {
    auto result = parse_float<double>(c.text);
    EXPECT_EQ(result ? std::optional<double>(*result) : std::nullopt, c.value) << '"' << c.text << '"';
  }
  // NaN is unequal even to itself, so it cannot stand in the table.
  EXPECT_TRUE(std::isnan(parse_float<double>("NaN").value()));
  // 0.1f is the nearest float, which differs from the double 0.1.
  EXPECT_EQ(parse_float<float>("0.1").value(), 0.1f);
}

}  // namespace
}  // namespace plinket::config
