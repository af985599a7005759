/*
 * Checks the icon tiles and the column count, using the fixture's recorded host changes to see
 * whether a choice was passed on.
 */
#include "OrvaneApp/settings/panes/AppIconSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

struct AppIconPaneTest : panes_test::PanesFixture, ::testing::Test {
  AppIconSettingsPane pane{*settings};
  size_t iconChanges() const {
    size_t n = 0;
    // The comparison converts to 0 or 1, so only changes to the app icon are counted.
    for (const auto& [s, v] : hostChanges) n += s == HostSetting::appIcon;
    return n;
  }
};

TEST_F(AppIconPaneTest, TilesMarkTheChoiceAndTheDefault) {
  auto tiles = pane.tiles();
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(tiles[0].title, "1-bit");
  EXPECT_TRUE(tiles[0].chosen);
  EXPECT_EQ(tiles[0].caption, "Default");
  EXPECT_EQ(tiles[5].title, "VT dots");
  EXPECT_EQ(tiles[5].caption, " ");

  pane.choose(AppIcon::braille);
  tiles = pane.tiles();
  EXPECT_FALSE(tiles[0].chosen);
  EXPECT_TRUE(tiles[5].chosen);
  EXPECT_EQ(iconChanges(), 1u);
  pane.choose(AppIcon::braille);
  EXPECT_EQ(iconChanges(), 1u) << "the chosen tile changes nothing";

  settings->host[HostSetting::appIcon] = "no-such-icon";  // as a newer version might store
  EXPECT_TRUE(pane.tiles()[0].chosen);
}

TEST(AppIconSettingsPane, ColumnsAreNeverNarrowerThan150Points) {
  // A grid of n columns needs 150n + 12(n - 1) points: two fit from 312, three from 474, and 1000
  // holds six because seven would need 1122. A width of 0 still gives one column.
  const std::pair<double, size_t> cases[] = {{0, 1},   {149, 1}, {150, 1}, {311, 1},
                                             {312, 2}, {474, 3}, {1000, 6}};
  for (const auto& [width, columns] : cases) EXPECT_EQ(AppIconSettingsPane::columns(width), columns) << width;
}

}  // namespace
}  // namespace orvane
