/*
 * Drives markers with times given by hand and a scroll callback that records ids, while a real
 * navigation supplies the reveals.
 */
#include "OrvaneApp/settings/panes/SettingsTargetMarker.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {
namespace {

struct SettingsTargetMarkerTest : ::testing::Test {
  SettingsNavigation navigation{SettingsDestination::terminal};
  std::vector<std::string> scrolled;
  std::function<void(const std::string&)> scroll = [this](const std::string& id) { scrolled.push_back(id); };
};

TEST_F(SettingsTargetMarkerTest, ARevealAnchoredHereScrollsOnceAndOutlinesForTwoSeconds) {
  SettingsTargetMarker marker("scrollback-limit", navigation);
  EXPECT_EQ(marker.identifier(), "settings-target-scrollback-limit");
  // Nothing has been activated yet, so there is no reveal to scroll to.
  marker.update(10, scroll);
  EXPECT_TRUE(scrolled.empty());

  navigation.activate({"scrollback-limit", "Scrollback memory", SettingsSection::scrollback}, false);
  marker.update(10, scroll);
  marker.update(11, scroll);  // the same reveal again
  EXPECT_EQ(scrolled, std::vector<std::string>{"scrollback-limit"});
  EXPECT_TRUE(marker.outlined(11.9));
  // Still counted from 10: the repeated update at 11 must not restart the outline.
  EXPECT_FALSE(marker.outlined(12));

  // Activating the same target again makes a reveal with a new token, so it scrolls a second time.
  navigation.activate({"scrollback-limit", "Scrollback memory", SettingsSection::scrollback}, false);
  marker.update(20, scroll);
  EXPECT_EQ(scrolled.size(), 2u);
  EXPECT_TRUE(marker.outlined(20));
}

TEST_F(SettingsTargetMarkerTest, TheExplanationShowsUnderItsAnchorOnly) {
  SettingsTargetMarker options("section-textOptions", navigation);
  SettingsTargetMarker variations("font-variations", navigation);
  // The reveal is anchored at the section instead of the target asked for, so the section's marker
  // reacts and explains, and the marker of font-variations stays quiet.
  navigation.activate({"font-variations", "Font variations", SettingsSection::textOptions}, false);
  options.update(0, scroll);
  variations.update(0, scroll);
  EXPECT_EQ(options.explanation(), SettingsNavigation::noVariationsExplanation);
  EXPECT_TRUE(options.outlined(1));
  EXPECT_EQ(variations.explanation(), std::nullopt);
  EXPECT_FALSE(variations.outlined(1));
  EXPECT_EQ(scrolled, std::vector<std::string>{"section-textOptions"});
}

}  // namespace
}  // namespace orvane
