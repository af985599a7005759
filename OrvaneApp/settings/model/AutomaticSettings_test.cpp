/*
 * Pins down which automatic settings resolve returns and in what order, and the exact sentences
 * summary builds from them. Most checks pass a small map of explicit values with contrast off or
 * on and compare whole results, so a reordered table or a reworded reason fails here.
 */
#include "OrvaneApp/settings/model/AutomaticSettings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Keeps the order of the entries, so the comparisons below check position as well as presence.
std::vector<std::string> keysOf(const std::vector<AutomaticSettings::Entry>& entries) {
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  return keys;
}

const AccessibilityDisplayOptions kContrast{.increaseContrast = true};

TEST(AutomaticSettingsTest, ResolveSkipsExplicitKeys) {
  // Four keys, not five: "adjust-cell-height" has no value of its own to pass on.
  EXPECT_EQ(keysOf(AutomaticSettings::resolve({}, {})),
            (std::vector<std::string>{"alpha-blending", "minimum-contrast", "window-theme", "theme"}));
  EXPECT_EQ(keysOf(AutomaticSettings::resolve({{"theme", ""}}, {})),
            (std::vector<std::string>{"alpha-blending", "minimum-contrast", "window-theme"}));
}

TEST(AutomaticSettingsTest, IncreasedContrastForcesALowMinimum) {
  auto entries = AutomaticSettings::resolve({}, kContrast);
  // The contrast entry moves from second place to last, because the default is removed and the
  // forced one appended.
  EXPECT_EQ(keysOf(entries), (std::vector<std::string>{"alpha-blending", "window-theme", "theme", "minimum-contrast"}));
  EXPECT_EQ(entries.back(), (AutomaticSettings::Entry{"minimum-contrast", "3", "Increase contrast is on", true}));
  EXPECT_EQ(AutomaticSettings::summary("minimum-contrast", {}, kContrast),
            "Currently 3: Increase contrast is on. Your setting is kept.");

  // 4 is already above 3, so nothing is forced, and the three remaining entries are the defaults
  // of the other keys.
  EXPECT_EQ(keysOf(AutomaticSettings::resolve({{"minimum-contrast", "4"}}, kContrast)).size(), 3u);
  EXPECT_EQ(AutomaticSettings::summary("minimum-contrast", {{"minimum-contrast", "4"}}, kContrast), std::nullopt);
  // The user's 2 lies below 3, so an entry appears for a key that is set explicitly.
  auto forced = AutomaticSettings::resolve({{"minimum-contrast", "2"}}, kContrast);
  EXPECT_TRUE(forced.back().isAccessibility);
  // A value that is no number counts as the automatic 1.1, so it is raised.
  EXPECT_TRUE(AutomaticSettings::resolve({{"minimum-contrast", "high"}}, kContrast).back().isAccessibility);
}

TEST(AutomaticSettingsTest, Summaries) {
  EXPECT_EQ(AutomaticSettings::summary("alpha-blending", {}, {}),
            "Automatic: Linear, corrected, avoids dark edges on colored text.");
  // The theme pair has no label, so the sentence shows the raw value.
  EXPECT_EQ(AutomaticSettings::summary("theme", {}, {}),
            "Automatic: light:System Light,dark:System Dark, follows the system appearance.");
  EXPECT_EQ(AutomaticSettings::summary("adjust-cell-height", {}, {}), "Automatic: the font's own line spacing.");
  // Once the line height is set, the sentence about the font's own spacing would be false, so
  // there is none.
  EXPECT_EQ(AutomaticSettings::summary("adjust-cell-height", {{"adjust-cell-height", "2"}}, {}), std::nullopt);
  EXPECT_EQ(AutomaticSettings::summary("alpha-blending", {{"alpha-blending", "native"}}, {}), std::nullopt);
  EXPECT_EQ(AutomaticSettings::summary("font-size", {}, {}), std::nullopt);
  // The same word gets a label or not depending on the key: a minimum contrast is never
  // translated.
  EXPECT_EQ(AutomaticSettings::label("auto", "minimum-contrast"), "auto");
  EXPECT_EQ(AutomaticSettings::label("auto", "window-theme"), "Theme");
}

TEST(AutomaticSettingsTest, KeyOfArgument) {
  struct Case {
    std::string_view argument;
    std::optional<std::string_view> key;
  };
  // Separates an empty key from no key: "--" and "--=x" give empty text, a missing or single dash
  // gives none. In "--a=b=c" the first "=" ends the key.
  const Case cases[] = {
      {"--font-size=13", "font-size"}, {"--font-size", "font-size"}, {"--", ""},      {"--=x", ""},
      {"font-size=13", std::nullopt},  {"-font-size=1", std::nullopt}, {"--a=b=c", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(AutomaticSettings::keyOfArgument(c.argument), c.key) << c.argument;
}

TEST(AutomaticSettingsTest, LowResolutionNeedsEveryScreenBelowTwo) {
  // One screen at exactly 2 is enough to make the answer false.
  EXPECT_FALSE(AccessibilityDisplayOptions::isLowResolution(std::vector<double>{1, 2}));
  EXPECT_TRUE(AccessibilityDisplayOptions::isLowResolution(std::vector<double>{1, 1.5}));
  EXPECT_FALSE(AccessibilityDisplayOptions::isLowResolution({}));
}

}  // namespace
}  // namespace orvane
