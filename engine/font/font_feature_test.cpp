/*
 * Tests the setting parser through a table of strings, then the making of a feature list. Each row
 * checks the reader's final position as well as the result, because a caller reads a whole list by
 * calling the parser again from there.
 */
#include "engine/font/font_feature.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::font {
namespace {

struct Case {
  std::string_view text;
  std::optional<uint32_t> value;  // none: rejected
  size_t stops_at;                // where the reader is left
  std::string_view tag = "ss01";
};

// The last rows show where a rejection stops: " , ss01" stops at 2, just past the comma, leaving
// "ss01" for the next call.
TEST(FontFeatureTest, ReadsOneSettingAndStopsAfterItsComma) {
  const Case cases[] = {
      {"+ss01,x", 1, 6},
      {"-ss01,x", 0, 6},
      {"ss01=1,x", 1, 7},
      {"ss01 1,x", 1, 7},
      {"ss01 on,x", 1, 8},
      {"ss01 OFF ,x", 0, 10},
      {"ss01,x", 1, 5},
      {"'ss01' = 3", 3, 10},
      {"\"ss\"01\"==2", 2, 10},
      {"ss01=4294967295", 4294967295u, 15},
      {"ss01=4294967296,x", std::nullopt, 16},
      {"+ss01=1,x", std::nullopt, 8},
      {"-ss01 2,x", std::nullopt, 8},
      {"ss01x,y", std::nullopt, 6},
      {"ss01=1 ,x", std::nullopt, 8},
      {"ss01 of,x", std::nullopt, 8},
      {"ss01 onx", std::nullopt, 8},
      {"liga2", 2, 5, "liga"},
      {"ss0,1", std::nullopt, 4},
      {"ss0", std::nullopt, 3},
      {" , ss01", std::nullopt, 2},
      {" \t", std::nullopt, 2},
  };
  for (const Case& c : cases) {
    FeatureReader reader{c.text};
    std::optional<FontFeature> feature = font_feature_list_parse(reader);
    EXPECT_EQ(reader.position, c.stops_at) << c.text;
    // Fatal, since the lines below dereference both optionals.
    ASSERT_EQ(feature.has_value(), c.value.has_value()) << c.text;
    if (!feature) continue;
    // The tag is 4 bare bytes without a terminator, so the length is given.
    EXPECT_EQ(std::string_view(feature->tag.data(), 4), c.tag) << c.text;
    EXPECT_EQ(feature->value, *c.value) << c.text;
  }
}

// A feature with value 0 counts too: switching one off is itself a setting.
TEST(FontFeatureTest, TheListCarriesEveryFeature) {
  const FontFeature features[] = {{{'l', 'i', 'g', 'a'}, 1}, {{'c', 'a', 'l', 't'}, 0}};
  Result<coretext::FeatureList*> list = coretext_attributes_dictionary(features);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(coretext::feature_list_count(*list), 2u);
  coretext::feature_list_release(*list);
}

}  // namespace
}  // namespace plinket::font
