/*
 * Runs the kept-output pane against the fixture's model and checks that changing the mode or the
 * line count leaves the other as it was.
 */
#include "OrvaneApp/settings/panes/OutputRestorationSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Mode = OutputRestoration::Mode;

struct OutputRestorationPaneTest : panes_test::PanesFixture, ::testing::Test {};

TEST_F(OutputRestorationPaneTest, OutputRestorationKeepsTheOtherField) {
  OutputRestorationSettingsPane pane(*panes);
  EXPECT_EQ(pane.mode(), Mode::ask);
  EXPECT_EQ(pane.lines(), 5000);
  EXPECT_EQ(OutputRestorationSettingsPane::linesLabel(5000, "en_US"), "5,000");
  EXPECT_EQ(OutputRestorationSettingsPane::linesLabel(10000, "de_DE"), "10.000");

  pane.setLines(10000);
  pane.setMode(Mode::never);
  EXPECT_FALSE(pane.linesEnabled());
  EXPECT_EQ(pane.lines(), 10000) << "never leaves the count as it was";
  pane.setMode(Mode::always);
  pane.setLines(1000);
  // setMode wrote {always, 10000} and setLines then {always, 1000}, so this one comparison shows
  // that the mode survived the second call and that both reached the store.
  EXPECT_EQ(OutputRestoration::load(store), (OutputRestoration{Mode::always, 1000}));
  EXPECT_TRUE(pane.linesEnabled());
  // A listed mode without a summary fails here, because the empty fallback does not start with
  // these words.
  for (auto mode : OutputRestoration::allCases)
    EXPECT_TRUE(OutputRestorationSettingsPane::summary(mode).starts_with("Closed terminals"));
}

}  // namespace
}  // namespace orvane
