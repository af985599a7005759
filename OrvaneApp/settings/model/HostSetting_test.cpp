/*
 * Checks the path of a host setting's value from text to store and back. The cases cover exact key
 * lookup, strict against clamping validation, the stored type each kind needs, and typed reads
 * from a map. The numbers expected here repeat the ranges and defaults of the settings table, so a
 * change there has to be made here as well.
 */
#include "OrvaneApp/settings/model/HostSetting.h"

#include <gtest/gtest.h>


#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

TEST(HostSettingTest, NamedIsExact) {
  EXPECT_EQ(hostSettingNamed("app.icon"), HostSetting::appIcon);
  EXPECT_EQ(hostSettingNamed("focus.cycle-window"), HostSetting::cycleWindowPanes);
  // Neither another letter case nor the storage key "appIcon" may stand in for the settings-file
  // key.
  for (auto key : {"App.Icon", "appIcon", ""}) EXPECT_EQ(hostSettingNamed(key), std::nullopt) << key;
  EXPECT_EQ(hostSettingAll().size(), 10u);
  EXPECT_EQ(hostSettingCatalogType(HostSetting::chromeColor), "color");
}

TEST(HostSettingTest, ParseAndClamped) {
  struct Case {
    HostSetting setting;
    std::string_view text;
    std::optional<std::string> parsed;
    std::optional<std::string> clamped;
  };
  using H = HostSetting;
  const auto none = std::nullopt;
  // Each row gives the strict result and then the clamped one. They differ for whole numbers out
  // of range alone, such as "101", refused by one and turned into "100" by the other. Malformed
  // numbers and the one too large for 64 bits are refused by both, and kinds other than integers
  // get the same answer twice.
  const Case cases[] = {
      {H::inactiveDimming, "0", "0", "0"},
      {H::inactiveDimming, "100", "100", "100"},
      {H::inactiveDimming, "-1", none, "0"},
      {H::inactiveDimming, "101", none, "100"},
      {H::inactiveDimming, "+07", "7", "7"},
      {H::inactiveDimming, "7.0", none, none},
      {H::inactiveDimming, " 7", none, none},
      {H::inactiveDimming, "+-7", none, none},
      {H::inactiveDimming, "99999999999999999999", none, none},
      {H::chromeWidth, "2", none, "4"},
      {H::chromeWidth, "1000", none, "48"},
      {H::chromeWidth, "12", "12", "12"},
      {H::chromeWidth, "wide", none, none},
      {H::chromeColor, " Theme ", "theme", "theme"},
      {H::chromeColor, "#1F6FEB", "#1f6feb", "#1f6feb"},
      {H::chromeColor, "blue", none, none},
      {H::cycleWindowPanes, "true", "true", "true"},
      {H::cycleWindowPanes, "false", "false", "false"},
      {H::cycleWindowPanes, "TRUE", none, none},
      {H::cycleWindowPanes, "yes", none, none},
      {H::cycleWindowPanes, "1", none, none},
      {H::linkFileAction, "quick-look", "quick-look", "quick-look"},
      {H::linkFileAction, "Quick Look", none, none},
      {H::appIcon, "braille", "braille", "braille"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostSettingParse(c.setting, c.text), c.parsed) << hostSettingKey(c.setting) << " '" << c.text << "'";
    EXPECT_EQ(hostSettingClamped(c.setting, c.text), c.clamped) << hostSettingKey(c.setting) << " '" << c.text << "'";
  }
}

TEST(HostSettingTest, LoadAndSaveKeepTypesApart) {
  TestDefaults store;
  auto* d = store.get();
  // An empty store and no store at all must both give the complete default map.
  EXPECT_EQ(hostSettingLoadAll(d), hostSettingDefaults());
  EXPECT_EQ(hostSettingLoadAll(nullptr), hostSettingDefaults());
  d->set("chromeWidth", int64_t(3));
  EXPECT_EQ(hostSettingLoad(HostSetting::chromeWidth, d), "4");
  // A number stored as text is ignored, although "12" would be in range, and the default 10 is
  // returned.
  d->set("chromeWidth", "12");
  EXPECT_EQ(hostSettingLoad(HostSetting::chromeWidth, d), "10");
  d->set("appIcon", "nope");
  EXPECT_EQ(hostSettingLoad(HostSetting::appIcon, d), "onebit-light");

  hostSettingSave(HostSetting::chromeTint, "35", *d);
  // Comparing the raw object shows that a number was stored, not the text "35", which a later load
  // would ignore.
  EXPECT_EQ(d->object("chromeTint"), platform::DefaultsValue(int64_t(35)));
  // Saving invalid text must remove the 35 saved above; otherwise the load below would still
  // return it.
  hostSettingSave(HostSetting::chromeTint, "abc", *d);
  EXPECT_EQ(d->object("chromeTint"), std::nullopt);
  EXPECT_EQ(hostSettingLoad(HostSetting::chromeTint, d), "20");
  hostSettingSave(HostSetting::cycleWindowPanes, "true", *d);
  EXPECT_EQ(d->object("cycleWindowPanes"), platform::DefaultsValue(true));
  EXPECT_EQ(hostSettingLoad(HostSetting::cycleWindowPanes, d), "true");
  hostSettingSave(HostSetting::linkFileAction, "quick-look", *d);
  EXPECT_EQ(hostSettingLoad(HostSetting::linkFileAction, d), "quick-look");
}

TEST(HostSettingTest, TypedReadsFallBackToDefaults) {
  // The map starts empty, so the first reads show the defaults.
  HostSettingValues values;
  EXPECT_EQ(values.newTerminalColumns(), 80);
  EXPECT_EQ(values.chromeWidth(), 10);
  EXPECT_FALSE(values.cycleWindowPanes());
  EXPECT_EQ(values.appIcon(), "onebit-light");
  // Entries that do not parse must behave like missing ones, for the number as well as for the
  // icon.
  values.host[HostSetting::newTerminalWidth] = "abc";
  values.host[HostSetting::appIcon] = "missing";
  values.host[HostSetting::linkFileAction] = "quick-look";
  values.host[HostSetting::cycleWindowPanes] = "true";
  EXPECT_EQ(values.newTerminalColumns(), 80);
  EXPECT_EQ(values.appIcon(), "onebit-light");
  EXPECT_EQ(values.linkFileAction(), LinkFileAction::quickLook);
  EXPECT_TRUE(values.cycleWindowPanes());
}

}  // namespace
}  // namespace orvane
