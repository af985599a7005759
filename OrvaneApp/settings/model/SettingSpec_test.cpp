/*
 * Pins the size, ends and order of the flattened table, and the exact messages that problem()
 * gives. Adding or removing a setting changes the count of 33.
 */
#include "OrvaneApp/settings/model/SettingSpec.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingSpecTest, AllFlattensTheGroupsInOrder) {
  const auto& all = SettingSpec::all();
  ASSERT_EQ(all.size(), 33u);
  EXPECT_EQ(all.front().id, "theme");
  EXPECT_EQ(all.back().id, "window-theme");
  EXPECT_EQ(all[1].id, "font-family");
  EXPECT_EQ(SettingSpec::groups().size(), 3u);
}

TEST(SettingSpecTest, ProblemChecksOnlyNumbersAndOpacitiesAgainstTheirRange) {
  struct Case {
    std::string_view key;
    std::string_view value;
    std::optional<std::string> problem;
  };
  const std::optional<std::string> fontSize = "Font size must be between 1 and 255.";
  const std::optional<std::string> contrast = "Minimum contrast must be between 1 and 21.";
  // The rows separate two kinds of odd input. Text that is not a number, such as "big" or the
  // empty string, gives no message, while "inf", "nan" and "1e999", which is too large for a
  // double, count as out of range. Blanks around a number and a leading plus are accepted.
  const Case cases[] = {
      {"font-size", " \t12 ", std::nullopt},
      {"font-size", "0", fontSize},
      {"font-size", "+13", std::nullopt},
      {"font-size", "big", std::nullopt},
      {"font-size", "", std::nullopt},
      {"font-size", "inf", fontSize},
      {"font-size", "nan", fontSize},
      {"font-size", "1e999", fontSize},
      {"minimum-contrast", "21", std::nullopt},
      {"minimum-contrast", "21.0001", contrast},
      {"minimum-contrast", "1", std::nullopt},
      {"scrollback-limit", "1000000000001", "Scrollback memory must be between 0 and 1000000000000."},
      {"cursor-opacity", "1", std::nullopt},
      {"cursor-opacity", "7", "Opacity must be between 0 and 1."},
      {"cursor-style", "999", std::nullopt},
      {"no-such-key", "0", std::nullopt},
  };
  // The key and value are printed on failure, since many rows share this one line.
  for (const auto& c : cases) EXPECT_EQ(SettingSpec::problem(c.key, c.value), c.problem) << c.key << " " << c.value;
}

}  // namespace
}  // namespace orvane
