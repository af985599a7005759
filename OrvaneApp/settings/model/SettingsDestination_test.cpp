/*
 * Checks the page and section tables from outside: their sizes, a few sample rows, and that names
 * lead back to the value they came from. The round trips over allCases() are what catch a row that
 * is out of step with its enum.
 */
#include "OrvaneApp/settings/model/SettingsDestination.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsDestinationTest, SidebarListsEveryPageButAbout) {
  const auto sidebar = SettingsDestinations::sidebar();
  ASSERT_EQ(sidebar.size(), 11u);
  EXPECT_EQ(sidebar.front(), SettingsDestination::themes);
  // General being last shows that the entry cut off is About.
  EXPECT_EQ(sidebar.back(), SettingsDestination::general);
  EXPECT_EQ(SettingsDestinations::allCases().size(), 12u);
  EXPECT_EQ(SettingsDestinations::title(SettingsDestination::about), "About Orvane");
  EXPECT_EQ(SettingsDestinations::icon(SettingsDestination::windowAndLayout), "macwindow");
  EXPECT_EQ(SettingsDestinations::named("about"), SettingsDestination::about);
  // Ids are matched with their case.
  EXPECT_EQ(SettingsDestinations::named("About"), std::nullopt);
  for (auto d : SettingsDestinations::allCases())
    EXPECT_EQ(SettingsDestinations::named(SettingsDestinations::id(d)), d);
}

TEST(SettingsDestinationTest, SectionsNameTheirPageAndKeys) {
  EXPECT_EQ(SettingsSections::allCases().size(), 28u);
  EXPECT_EQ(SettingsSections::id(SettingsSection::textOptions), "section-textOptions");
  // Raw values are case-sensitive too: it is "themes".
  EXPECT_EQ(SettingsSections::named("Themes"), std::nullopt);
  EXPECT_EQ(SettingsSections::title(SettingsSection::shell), "Startup");
  EXPECT_EQ(SettingsSections::destination(SettingsSection::padding), SettingsDestination::terminal);
  for (auto s : SettingsSections::allCases())
    EXPECT_EQ(SettingsSections::named(SettingsSections::rawValue(s)), s);

  // No keys, so just the title is filled in.
  const auto themes = SettingsSections::specs(SettingsSection::themes);
  EXPECT_EQ(themes.title, "Available themes");
  EXPECT_TRUE(themes.specs.empty());
  const auto cursor = SettingsSections::specs(SettingsSection::cursor);
  // Guards the index 2 below, and shows that all three cursor keys are in the catalogue.
  ASSERT_EQ(cursor.specs.size(), 3u);
  EXPECT_EQ(cursor.specs[2].id, "cursor-opacity");
  // Every key the catalogue knows finds its spec; the font section skips none.
  EXPECT_EQ(SettingsSections::specs(SettingsSection::font).specs.size(),
            SettingsSections::keys(SettingsSection::font).size());
}

}  // namespace
}  // namespace orvane
