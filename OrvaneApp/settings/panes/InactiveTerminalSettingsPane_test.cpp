/*
 * Checks the slider's texts and how dragged positions become stored values, counting host changes
 * to tell a real write from a skipped one.
 */
#include "OrvaneApp/settings/panes/InactiveTerminalSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

struct InactiveTerminalPaneTest : panes_test::PanesFixture, ::testing::Test {
  size_t hostChangesOf(HostSetting setting) const {
    size_t n = 0;
    for (const auto& [s, v] : hostChanges) n += s == setting;
    return n;
  }
};

TEST_F(InactiveTerminalPaneTest, InactiveDimmingMovesInWholeSteps) {
  InactiveTerminalSettingsPane pane(*settings);
  EXPECT_EQ(pane.slider().value, 25);
  EXPECT_EQ(pane.slider().valueText(), "25%");
  EXPECT_EQ(pane.slider().accessibilityLabel, "Inactive terminal dimming percentage");
  pane.slide(37.4);
  EXPECT_EQ(pane.slider().valueText(), "37%");
  // The stored value is 37, and 36.6 also rounds to 37, so the count must stay the same.
  const size_t changes = hostChangesOf(HostSetting::inactiveDimming);
  pane.slide(36.6);  // rounds to the stored value
  EXPECT_EQ(hostChangesOf(HostSetting::inactiveDimming), changes);
  // Below the minimum, so 0 is stored.
  pane.slide(-3);
  EXPECT_EQ(pane.slider().value, 0);
}

}  // namespace
}  // namespace orvane
