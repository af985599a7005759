/*
 * Checks that decoding falls back field by field and that saved preferences return unchanged from
 * a store. The first test works on JSON text alone; the second goes through a temporary store and
 * covers empty, foreign and null stores.
 */
#include "OrvaneApp/settings/model/WindowPreferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

// Throws on malformed text or a non-object, so use it only with JSON objects.
WindowPreferences decoded(std::string_view text) {
  return WindowPreferences::decode(nlohmann::json::parse(text)).value();
}

TEST(WindowPreferencesTest, DecodesFieldByField) {
  EXPECT_EQ(decoded("{}"), WindowPreferences{});
  // "left" is no known position and falls back to top, while its neighbours are still read.
  auto left = decoded(R"({"navigation":{"position":"left","style":"line","visible":false}})");
  EXPECT_EQ(left.navigation.position, NavigationBarSettings::Position::top);
  EXPECT_EQ(left.navigation.style, NavigationBarSettings::Style::line);
  EXPECT_FALSE(left.navigation.isVisible);
  EXPECT_EQ(decoded(R"({"sidebar":{"width":90}})").sidebar.width, 180);
  EXPECT_EQ(decoded(R"({"sidebar":{"width":5000}})").sidebar.width, 1200);
  // An unusable width gives the default 260, not a limit of the range, and the style survives.
  EXPECT_EQ(decoded(R"({"sidebar":{"width":"wide","style":"full"}})").sidebar,
            (JobsSidebarSettings{true, 260, JobsSidebarSettings::Style::full}));
  auto odd = decoded(R"({"navigation":{"icons":"all"},"sidebar":3})");
  EXPECT_EQ(odd.navigation.icons, NavigationBarSettings::Icons::all);
  EXPECT_EQ(odd.sidebar, JobsSidebarSettings{});
  EXPECT_FALSE(WindowPreferences::decode(nlohmann::json::parse("[]")));
  EXPECT_EQ(JobsSidebarSettings::make(true, 2000, JobsSidebarSettings::Style::full).width, 1200);
}

TEST(WindowPreferencesTest, LastUsedRoundTripsThroughTheStore) {
  {
    TestDefaults store;
    EXPECT_EQ(WindowPreferences::lastUsed(store.get()), WindowPreferences{});
    WindowPreferences chosen;
    chosen.navigation.position = NavigationBarSettings::Position::bottom;
    chosen.sidebar = JobsSidebarSettings::make(false, 400, JobsSidebarSettings::Style::full);
    chosen.saveAsLastUsed(store.get());
    EXPECT_EQ(WindowPreferences::lastUsed(store.get()), chosen);
    // Replaces the saved data with text. If it were decoded, the width would be 400 instead of the
    // default 260.
    store->set(WindowPreferences::lastUsedKey, R"({"sidebar":{"width":400}})");
    EXPECT_EQ(WindowPreferences::lastUsed(store.get()), WindowPreferences{});
    EXPECT_EQ(WindowPreferences::lastUsed(nullptr), WindowPreferences{});
  }
}

}  // namespace
}  // namespace orvane
