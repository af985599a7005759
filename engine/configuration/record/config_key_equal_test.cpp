// What counts as a change against the defaults: floats by their value,
// the palette by its set entries too, lists by their order.
#include <gtest/gtest.h>

#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {
namespace {

// An explicit value equal to the default is no change, as with background-opacity. The palette row
// sets entry 1 to the colour it already has and still differs, because the entry now counts as
// set.
TEST(ConfigKeyEqual, AgainstTheDefaults) {
  struct Case {
    std::string_view key;
    std::vector<std::string_view> values;
    bool differs;
  } cases[] = {
      {"faint-opacity", {"nan"}, true},
      {"background-opacity", {"1"}, false},
      {"cursor-opacity", {"-0"}, true},
      {"window-height", {"0"}, false},
      {"palette", {"1=#cc6666"}, true},
      {"config-file", {"?x"}, true},
      {"title", {"x"}, true},
      {"working-directory", {"inherit"}, true},
  };
  for (const Case& row : cases) {
    TestConfig defaults;
    TestConfig record;
    for (std::string_view value : row.values) ASSERT_TRUE(record.set(row.key, value)) << row.key;
    // config_key_equal answers the opposite question, hence the negation.
    EXPECT_EQ(!config_key_equal(defaults.config, record.config, *config_key_find(row.key)), row.differs) << row.key;
  }
}

// Comparing bytes would get both halves wrong: two NaNs may share a bit pattern, and 0 and -0
// differ in the sign bit.
TEST(ConfigKeyEqual, NanNeverEqualsAndZerosDo) {
  TestConfig nan;
  TestConfig other_nan;
  ASSERT_TRUE(nan.set("minimum-contrast", "nan"));
  ASSERT_TRUE(other_nan.set("minimum-contrast", "nan"));
  EXPECT_FALSE(config_key_equal(nan.config, other_nan.config, ConfigKey::minimum_contrast));
  TestConfig zero;
  TestConfig negative_zero;
  ASSERT_TRUE(zero.set("cursor-opacity", "0"));
  ASSERT_TRUE(negative_zero.set("cursor-opacity", "-0"));
  EXPECT_TRUE(config_key_equal(zero.config, negative_zero.config, ConfigKey::cursor_opacity));
}

// Both records hold the same two names, so order is the only difference, and it decides which
// family is tried first.
TEST(ConfigKeyEqual, FamiliesInAnotherOrderDiffer) {
  TestConfig ab;
  ab.load({{"font-family", "A"}, {"font-family", "B"}});
  TestConfig ba;
  ba.load({{"font-family", "B"}, {"font-family", "A"}});
  EXPECT_FALSE(config_key_equal(ab.config, ba.config, ConfigKey::font_family));
}

}  // namespace
}  // namespace plinket::config
