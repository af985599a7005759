/*
 * Builds a settings view from the window's panes, with default panels and a navigation whose
 * lookup returns no targets, and checks that the themes page has its pane and some content.
 */
#include "OrvaneApp/settings/panes/SettingsWindowPanes.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"
#include "OrvaneApp/settings/panes/SettingsView.h"

namespace orvane {
namespace {

struct SettingsWindowPanesTest : panes_test::PanesFixture, ::testing::Test {
  SettingsNavigation navigation{SettingsDestination::themes,
                                [](std::string_view) { return std::vector<SettingsTarget>{}; }};
};

TEST_F(SettingsWindowPanesTest, TheThemesPageHasItsPane) {
  SettingsView view{*settings, navigation, settingsWindowPanes({}), panes.get(), "en_US"};
  // Only "themes" is counted, so another missing page does not fail the test.
  const auto missing = view.missingPanes();
  EXPECT_EQ(std::count(missing.begin(), missing.end(), "themes"), 0);
  view.choose(SettingsDestination::themes);
  ASSERT_FALSE(view.page().empty());
}

}  // namespace
}  // namespace orvane
