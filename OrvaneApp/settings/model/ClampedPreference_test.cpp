/*
 * Checks how stored preference values and their text forms are read back. Most cases go through a
 * throwaway defaults store: a raw value is written under a storage key, then the reader's result
 * is compared. The shared rule is that a reader gives a usable value whatever it finds: numbers
 * are pulled into range, and a wrong type or unknown text yields the default.
 */
#include "OrvaneApp/settings/model/ClampedPreference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

TEST(ClampedPreferenceTest, LoadClampsNumbersAndIgnoresOtherTypes) {
  TestDefaults store;
  auto* d = store.get();
  d->set("chromeWidth", int64_t(3));
  EXPECT_EQ(ChromeWidth::load(d), 4);
  d->set("chromeWidth", int64_t(500));
  EXPECT_EQ(ChromeWidth::load(d), 48);
  // A floating-point value without a fraction counts as a whole number.
  d->set("chromeWidth", 12.0);
  EXPECT_EQ(ChromeWidth::load(d), 12);
  // A text, a fractional number and a boolean are treated as if nothing were stored. The result is
  // the default 10, not 12 and not a bound.
  for (platform::DefaultsValue other : {platform::DefaultsValue("12"), platform::DefaultsValue(12.5),
                                        platform::DefaultsValue(true)}) {
    d->set("chromeWidth", other);
    EXPECT_EQ(ChromeWidth::load(d), 10);
  }
  EXPECT_EQ(InactiveTerminalDimming::load(nullptr), 25);
  EXPECT_EQ(NewTerminalWidth::clamp(20), 20);
  EXPECT_EQ(NewTerminalWidth::clamp(19), 20);
  EXPECT_EQ(NewTerminalWidth::clamp(501), 500);
  // The lowest 64-bit value must land on the minimum too, which a clamp that subtracts instead of
  // comparing could miss through overflow.
  EXPECT_EQ(NewTerminalWidth::clamp(INT64_MIN), 20);
}

TEST(ClampedPreferenceTest, TintSourceNormalizes) {
  struct Case {
    std::string_view text;
    std::optional<std::string> source;
  };
  // Surrounding blanks and letter case are forgiven, the shape is not: "#" and exactly six hex
  // digits, so five digits, eight digits or a "g" give none.
  const Case cases[] = {
      {" #3D6FB8\t", "#3d6fb8"}, {"Theme", "theme"}, {"3d6fb8", std::nullopt},
      {"#3d6fb", std::nullopt},  {"#3d6fb8ff", std::nullopt}, {"#3d6fbg", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ChromeTintSource::normalized(c.text), c.source) << c.text;
  TestDefaults store;
  store->set("chromeColor", "blue");
  EXPECT_EQ(ChromeTintSource::load(store.get()), "theme");
  store->set("chromeColor", "#ABCDEF");
  EXPECT_EQ(ChromeTintSource::load(store.get()), "#abcdef");
}

TEST(ClampedPreferenceTest, ExactReadersOfTheSmallValues) {
  TestDefaults store;
  auto* d = store.get();
  // Stored names match by exact case, so this one falls back to open.
  d->set("linkFileAction", "Quick-Look");
  EXPECT_EQ(linkFileActionLoad(d), LinkFileAction::open);
  d->set("linkFileAction", "quick-look");
  EXPECT_EQ(linkFileActionLoad(d), LinkFileAction::quickLook);
  // The text "true" is not a stored boolean and reads as false.
  d->set("cycleWindowPanes", "true");
  EXPECT_FALSE(CycleWindowPanes::load(d));
  d->set("cycleWindowPanes", true);
  EXPECT_TRUE(CycleWindowPanes::load(d));

  EXPECT_EQ(previewBackgroundSaved("system"), PreviewBackground::system);
  // The reader of saved text turns unknown names into system, while previewBackgroundNamed further
  // down reports them as none.
  EXPECT_EQ(previewBackgroundSaved("Orvane"), PreviewBackground::system);
  EXPECT_EQ(previewBackgroundSaved(std::nullopt), PreviewBackground::system);
  EXPECT_EQ(previewBackgroundSaved("orvane"), PreviewBackground::orvane);
  // System is represented by having no saved text, which is why none reads back as system above.
  EXPECT_EQ(previewBackgroundSavedText(PreviewBackground::system), std::nullopt);
  EXPECT_EQ(previewBackgroundSavedText(PreviewBackground::orvane), "orvane");
  EXPECT_EQ(previewBackgroundNames(), "system or orvane");
  EXPECT_EQ(previewBackgroundNamed("Orvane"), std::nullopt);

  std::vector<std::string_view> titles;
  for (auto style : kChromeStyles) titles.push_back(chromeStyleTitle(style));
  EXPECT_EQ(titles, (std::vector<std::string_view>{"Automatic", "Theme", "Custom", "Follow System", "Dark", "Light"}));
  EXPECT_EQ(chromeStyleNamed("custom"), ChromeStyle::custom);
  EXPECT_EQ(chromeStyleNamed("Custom"), std::nullopt);
}

}  // namespace
}  // namespace orvane
