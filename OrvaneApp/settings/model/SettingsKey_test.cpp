/*
 * Pins the exact JSON text of a key record, a key list's round trip and the fixed set of repeating
 * keys. The expected strings depend on member order, so reordering the members breaks them.
 */
#include "OrvaneApp/settings/model/SettingsKey.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsKeyEncoding, OptionalMembersAreLeftOutAndDefaultHasItsOwnKey) {
  SettingsKey automatic{.key = "window-theme", .title = "Window theme", .description = "d", .type = "automatic"};
  EXPECT_EQ(QueryCodec::json(automatic.toJSON()),
            R"({"key":"window-theme","title":"Window theme","description":"d","type":"automatic","repeats":false,"writable":false})");
  SettingsKey ranged{.key = "font-size", .title = "Font size", .description = "d", .type = "number", .minimum = 1,
                     .maximum = 255.5, .defaultValue = "13", .repeatable = false, .writable = true};
  // A whole number is written without a decimal point: 1 stays 1, while 255.5 keeps its fraction.
  std::string text = QueryCodec::json(ranged.toJSON());
  EXPECT_NE(text.find(R"("minimum":1,"maximum":255.5,"default":"13","repeats":false,"writable":true)"), std::string::npos);
  // The version isn't set here, so its default has to survive the round trip too.
  SettingsKeyList list{.changeAllowed = true, .keys = {automatic, ranged}};
  EXPECT_EQ(SettingsKeyList::fromJSON(*QueryCodec::parse(QueryCodec::json(list.toJSON()))).value(), list);
}

TEST(SettingsKeyRepeating, HoldsExactlyTheRepeatableKeys) {
  EXPECT_TRUE(SettingsKey::repeats("palette"));
  EXPECT_TRUE(SettingsKey::repeats("font-variation-bold-italic"));
  EXPECT_FALSE(SettingsKey::repeats("font-size"));
  EXPECT_EQ(SettingsKey::repeating.size(), 8u);
}

}  // namespace
}  // namespace orvane
