/*
 * Runs the row against a real settings model and navigation state, checking both the stored bytes
 * and the field text after each action. Rows are rebuilt freely, because the draft lives in the
 * navigation state and not in the row.
 */
#include "OrvaneApp/settings/panes/ScrollbackMemoryRow.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {
namespace {

struct ScrollbackMemoryRowTest : ::testing::Test {
  TestDefaults defaults;
  // Built from defaults, so it must stay declared after it: members are initialised in declaration
  // order.
  SettingsModel model{*defaults, {}};
  SettingsNavigation navigation{SettingsDestination::terminal};

  ScrollbackMemoryRow row(std::string locale = "en_US") {
    return ScrollbackMemoryRow(model, navigation, locale);
  }
  // The row as it comes on screen.
  ScrollbackMemoryRow shown(std::string locale = "en_US") {
    auto r = row(std::move(locale));
    r.synchronizeDraft();
    return r;
  }
  std::string stored() { return model.values().at("scrollback-limit"); }
};

TEST_F(ScrollbackMemoryRowTest, ShowsTheStoredBytesInMegabytes) {
  model.setValue("1500000", "scrollback-limit");
  EXPECT_EQ(shown().fieldText(), "1.5");
  // Without clearing the draft, the recorded bytes would still match the model and "1.5" would
  // stay in the field under de_DE.
  navigation.setScrollbackDraft(std::nullopt);
  EXPECT_EQ(shown("de_DE").fieldText(), "1,5");
  model.setValue("1000000000000", "scrollback-limit");
  EXPECT_EQ(shown().fieldText(), "1000000");
}

TEST_F(ScrollbackMemoryRowTest, TypingStoresValidTextAndKeepsItAsTyped) {
  auto r = shown();
  r.edit("1.500000");
  EXPECT_EQ(stored(), "1500000");
  // The recorded bytes equal the stored 1500000, so the draft is not reformatted to "1.5".
  r.synchronizeDraft();  // the model republished
  EXPECT_EQ(r.fieldText(), "1.500000");
  EXPECT_EQ(r.error(), std::nullopt);
  r.edit("1000000");
  EXPECT_EQ(stored(), "1000000000000");
}

TEST_F(ScrollbackMemoryRowTest, TextThatDoesNotParseStoresNothingAndSaysWhy) {
  auto r = shown();
  const std::string before = stored();
  // Seven decimals come to 1234567.8 bytes, which is not a whole number of bytes.
  r.edit("1.2345678");
  EXPECT_EQ(r.error(), "Use whole bytes (up to six decimal places in MB).");
  r.edit("1,000");
  EXPECT_EQ(r.error(), "Enter a number from 0 to 1,000,000 MB.");
  r.edit("");
  EXPECT_EQ(r.error(), "Enter a number from 0 to 1,000,000 MB.");
  EXPECT_EQ(stored(), before);
}

TEST_F(ScrollbackMemoryRowTest, TheDraftOutlivesThePageUntilTheValueChangesElsewhere) {
  // This row is a temporary. The next one finds "lots" because both share the navigation state.
  shown().edit("lots");
  auto back = shown();  // another page and back
  EXPECT_EQ(back.fieldText(), "lots");
  EXPECT_TRUE(back.error().has_value());
  model.setValue("2000000", "scrollback-limit");  // an import
  back.synchronizeDraft();
  EXPECT_EQ(back.fieldText(), "2");
  EXPECT_EQ(back.error(), std::nullopt);
}

TEST_F(ScrollbackMemoryRowTest, StepsFromTheStoredValueWithinTheLimits) {
  struct Case {
    std::string from;
    int64_t delta;
    std::string_view stored;
    std::string_view shown;
  };
  const Case cases[] = {
      {"0", -1, "0", "0"},
      {"2500000", 1, "3500000", "3.5"},
      {"1000000000000", 1, "1000000000000", "1000000"},
  };
  for (const auto& c : cases) {
    model.setValue(c.from, "scrollback-limit");
    auto r = shown();
    // The step ignores this draft and starts from the stored bytes, so "2500000" still goes to
    // "3500000".
    r.edit("abc");  // an entry that does not parse is replaced
    r.step(c.delta);
    EXPECT_EQ(stored(), c.stored) << c.from;
    EXPECT_EQ(r.fieldText(), c.shown) << c.from;
  }
}

}  // namespace
}  // namespace orvane
