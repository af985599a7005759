/*
 * Checks the catalogue's records and write permissions against one small set of sources: two
 * notification events and two shortcut actions, one of them a launcher. The first test pins the
 * order and size of the blocks, the second the contents of chosen records, and the third which
 * keys may be written. Expectations are literal texts and positions, so adding, moving or
 * rewording a catalogue entry can mean updating them here. Each test builds its own sources and
 * shares nothing with the others.
 */
#include "OrvaneApp/settings/model/SettingsCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

// Only the two lists are filled. The other members keep the struct's defaults, which is where the
// expected output line choices 1000, 5000 and 10000 come from.
SettingsCatalogSources sources() {
  SettingsCatalogSources s;
  s.notificationEvents = {{"commandFinished", "Command finished", "Notify when a command ends.", true},
                          {"bell", "Bell", "Notify on the bell.", false}};
  s.shortcutActions = {{"newTerminal", "New Terminal", false, {"cmd+t"}},
                       {"launcher1", "Launcher 1", true, {}}};
  return s;
}

// The reference points into `records`, so the vector must outlive it.
const SettingsKeyRecord& find(const std::vector<SettingsKeyRecord>& records, std::string_view key) {
  auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.key == key; });
  EXPECT_NE(it, records.end()) << key;
  return *it;
}

TEST(SettingsCatalogTest, BlocksInOrder) {
  auto records = SettingsCatalog::keys({}, {"Dark"}, sources());
  // 33 engine settings, 7 colours, automatic, 10 host, 12 application, then the sources' 2 + 2.
  ASSERT_EQ(records.size(), 33u + 7 + 1 + 10 + 12 + 2 + 2);
  // The size is asserted first, so a list of another length stops the test before these indexes
  // are read. Each index sums the blocks before it: automatic is at 33 + 7 = 40, host keys start
  // at 41, application keys at 41 + 10 = 51, events at 51 + 12 = 63 and shortcuts at 63 + 2 = 65.
  EXPECT_EQ(records[0].key, "theme");
  EXPECT_EQ(records[33].key, "background");
  EXPECT_EQ(records[34].key, "cursor-color");
  EXPECT_EQ(records[40].key, "automatic");
  EXPECT_EQ(records[41].key, "app.icon");
  EXPECT_EQ(records[51].key, "terminal.restore-output");
  EXPECT_EQ(records[63].key, "notifications.event.commandFinished");
  EXPECT_EQ(records[65].key, "shortcut.newTerminal");
  EXPECT_EQ(find(records, "font-size").title, "Font: Font size");
  EXPECT_EQ(find(records, "background-opacity").title, "Window: Background opacity");
  EXPECT_EQ(find(records, "automatic").choices,
            (std::vector<std::string>{"alpha-blending", "minimum-contrast", "adjust-cell-height", "window-theme",
                                      "theme", "typography.weight", "typography.ligatures"}));
}

TEST(SettingsCatalogTest, RecordsFollowTheirEditorAndNotes) {
  // Defaults are supplied for alpha-blending and theme as well, so the loop below shows that an
  // automatic key drops a supplied default, while font-size keeps its 13.
  auto records = SettingsCatalog::keys({{"font-size", "13"}, {"alpha-blending", "native"}, {"theme", "x"}}, {},
                                       sources());
  const auto& size = find(records, "font-size");
  EXPECT_EQ(size.type, "number");
  EXPECT_EQ(size.minimum, 1);
  EXPECT_EQ(size.maximum, 255);
  EXPECT_EQ(size.defaultValue, "13");
  EXPECT_TRUE(size.writable);
  EXPECT_EQ(find(records, "cursor-opacity").maximum, 1);
  EXPECT_EQ(find(records, "cursor-style").choices->size(), 4u);

  for (auto key : {"alpha-blending", "minimum-contrast", "adjust-cell-height", "window-theme", "theme"}) {
    const auto& r = find(records, key);
    EXPECT_EQ(r.defaultValue, std::nullopt) << key;
    EXPECT_TRUE(r.description.ends_with(" Automatic by default: Orvane chooses.")) << key;
  }
  // No theme names were passed, so the choices are present but empty, which differs from having no
  // choices value.
  EXPECT_EQ(find(records, "theme").choices, std::vector<std::string>{});

  const auto& secure = find(records, "macos-auto-secure-input");
  EXPECT_FALSE(secure.writable);
  EXPECT_TRUE(secure.description.ends_with(" Only Settings changes it: the orvane command cannot."));

  EXPECT_EQ(find(records, "palette").type, "list");
  EXPECT_TRUE(find(records, "palette").repeats);
  EXPECT_EQ(find(records, "foreground").type, "color");
  EXPECT_FALSE(find(records, "foreground").repeats);

  for (auto key : {"shell.path", "shell.arguments", "launchers", "terminal.restore-output",
                   "terminal.restore-output-lines"})
    EXPECT_FALSE(find(records, key).writable) << key;
  EXPECT_EQ(find(records, "shell.path").defaultValue, "\"\"");
  EXPECT_EQ(find(records, "terminal.restore-output-lines").choices,
            (std::vector<std::string>{"1000", "5000", "10000"}));

  const auto& chrome = find(records, "layout.chrome-width");
  EXPECT_EQ(chrome.type, "integer");
  EXPECT_EQ(chrome.minimum, 4);
  EXPECT_EQ(chrome.defaultValue, "10");
  EXPECT_EQ(chrome.description, "The space in points between terminals and around them.");

  const auto& event = find(records, "notifications.event.bell");
  EXPECT_EQ(event.description, "Notify on the bell. true or false.");
  EXPECT_EQ(event.defaultValue, "false");

  const auto& shortcut = find(records, "shortcut.newTerminal");
  // Default chords are written as a JSON array in text: one chord gives ["cmd+t"], and the
  // launcher's empty list gives [] rather than a missing default.
  EXPECT_EQ(shortcut.defaultValue, R"(["cmd+t"])");
  EXPECT_TRUE(shortcut.description.ends_with("[] for none."));
  const auto& launcher = find(records, "shortcut.launcher1");
  EXPECT_EQ(launcher.defaultValue, "[]");
  EXPECT_TRUE(launcher.description.ends_with(" A launcher takes one chord."));
}

TEST(SettingsCatalogTest, IsWritable) {
  auto s = sources();
  for (auto key : {"font-size", "palette", "typography.weight", "shortcut.newTerminal",
                   "notifications.event.bell", "automatic", "directory.path", "layout.chrome-color",
                   "notifications.delivery"})
    EXPECT_TRUE(SettingsCatalog::isWritable(key, s)) << key;
  // Besides read-only keys, this covers a bare prefix with no name after it, a shortcut action the
  // sources lack, and other letter case, since keys match exactly.
  for (auto key : {"macos-auto-secure-input", "shell.path", "shortcut.", "shortcut.nothing", "Font-Size",
                   "notifications.event.", "keybind", ""})
    EXPECT_FALSE(SettingsCatalog::isWritable(key, s)) << key;
}

}  // namespace
}  // namespace orvane
