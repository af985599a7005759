/*
 * Checks how settings reach the engine's configuration and how they are read back, using real
 * handles. Most tests load overrides and an optional snapshot, a JSON array of "--key=value"
 * lines, then compare single values or the whole snapshot text. Others exercise the text filters
 * on such a snapshot, the reading of saved defaults, and the runtime configuration derived from an
 * explicit one. A loaded handle belongs to the test that asked for it, so it is either wrapped in
 * a Config or freed by hand.
 */
#include "OrvaneApp/settings/model/SettingsConfig.h"

#include <gtest/gtest.h>


#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

// Frees a configuration the test made.
struct Config {
  plinket_config_t handle;
  // Takes ownership, so a handle goes to one Config only. Being explicit, it keeps a raw handle
  // from turning into an owner unnoticed in a call.
  explicit Config(plinket_config_t h) : handle(h) {}
  ~Config() { plinket_config_free(handle); }
  // A copy would hold the same handle, and the two destructors would free it twice.
  Config(const Config&) = delete;
  std::optional<std::string> value(std::string_view key) const { return SettingsConfig::value(key, handle); }
  std::string snapshot() const { return SettingsConfig::snapshot(handle); }
};

// The font-size of 15 is appended after the snapshot's 11 and wins because the later line counts.
// The background override leaves no trace: the snapshot's #00ff00 stays and no line is added for
// #ff0000.
TEST(SettingsConfigTest, OverridesLandAfterTheSnapshotInCatalogueOrder) {
  Config config(SettingsConfig::load({{"font-size", "15"}, {"background", "#ff0000"}, {"cursor-opacity", "0.5"}},
                                     R"(["--font-size=11","--background=#00ff00"])", false));
  EXPECT_EQ(config.value("font-size"), "15");
  EXPECT_EQ(config.value("background"), "#00ff00");
  EXPECT_EQ(config.snapshot(), R"(["--font-size=11","--background=#00ff00","--font-size=15","--cursor-opacity=0.5"])");

  // With no snapshot, the overrides alone make up the text.
  Config empty(SettingsConfig::load({{"font-size", "12"}}, std::nullopt, false));
  EXPECT_EQ(empty.snapshot(), R"(["--font-size=12"])");
}

// A list setting is one string with its items parted by line feeds, both going in and coming out.
// Percentages come back with six significant digits, so -12.121212% reads as -12.1212%. The word
// "huge" is there to provoke a diagnostic.
TEST(SettingsConfigTest, ValuesOfListsAndDiagnostics) {
  Config config(SettingsConfig::load({{"font-family", "A\nB\nC"}, {"adjust-cell-height", "-12.121212%"},
                                      {"font-size", "huge"}},
                                     std::nullopt, false));
  EXPECT_EQ(config.value("font-family"), "A\nB\nC");
  // A value the engine writes quoted, for its configuration files, is read
  // as it is.
  Config quoted(SettingsConfig::load({{"font-family", "\"A\"\nB"}}, std::nullopt, false));
  EXPECT_EQ(quoted.value("font-family"), "\"A\"\nB");
  auto values = SettingsConfig::values(config.handle);
  EXPECT_EQ(values["font-family"], "A\nB\nC");
  EXPECT_EQ(values["adjust-cell-height"], "-12.1212%");
  EXPECT_FALSE(values.contains("no-such-key"));
  auto diagnostics = SettingsConfig::diagnostics(config.handle);
  // Has to be an ASSERT, since front() on an empty vector is undefined.
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("font-size"), std::string::npos) << diagnostics.front();
}

// A value out of its setting's range is left out and named; the settings
// beside it still apply.
TEST(SettingsConfigTest, OverridesOutOfRangeAreLeftOutAndNamed) {
  // Each row gives a value beyond a bound, or one that is not finite, with the exact refusal text.
  // The nan row matters because nan compares false with both bounds: a test for "below 1 or above
  // 255" alone would let it through.
  const struct {
    std::string key, value, refusal;
  } cases[] = {
      {"font-size", "0", R"(font-size: invalid value "0": Font size must be between 1 and 255.)"},
      {"font-size", "-5", R"(font-size: invalid value "-5": Font size must be between 1 and 255.)"},
      {"font-size", "1000", R"(font-size: invalid value "1000": Font size must be between 1 and 255.)"},
      {"font-size", "nan", R"(font-size: invalid value "nan": Font size must be between 1 and 255.)"},
      {"background-opacity", "2",
       R"(background-opacity: invalid value "2": Background opacity must be between 0 and 1.)"},
      {"cursor-opacity", "-1", R"(cursor-opacity: invalid value "-1": Opacity must be between 0 and 1.)"},
      {"adjust-cell-height", "inf%",
       R"(adjust-cell-height: invalid value "inf%": Line spacing must be a finite number.)"},
  };
  for (const auto& c : cases) {
    // The cursor-style entry is the witness: it must apply whatever happens to the value under
    // test.
    const SettingValues overrides = {{c.key, c.value}, {"cursor-style", "underline"}};
    Config config(SettingsConfig::load(overrides, std::nullopt, false));
    // Compared with freshly loaded defaults, so the test need not know what the engine's own
    // default is.
    Config defaults(SettingsConfig::load({}, std::nullopt, false));
    EXPECT_EQ(config.value(c.key), defaults.value(c.key)) << c.value;
    EXPECT_EQ(config.value("cursor-style"), "underline") << c.value;
    // Exactly one refusal is expected, which also shows that cursor-style is not named.
    EXPECT_EQ(SettingsConfig::refused(overrides), std::vector<std::string>{c.refusal});
  }
  // The same in the imported settings: the others there still apply.
  const std::string snapshot = R"(["--font-size=0","--cursor-style=bar","--background-opacity=2"])";
  // Two of the three lines are out of range and vanish from the loaded snapshot too, not just from
  // the values.
  Config imported(SettingsConfig::load({}, snapshot, false));
  EXPECT_EQ(imported.snapshot(), R"(["--cursor-style=bar"])");
  // Refusals from the snapshot come first, in its order, and those from the overrides follow. The
  // same key may be named twice, here for 0 and for 300.
  EXPECT_EQ(SettingsConfig::refused({{"font-size", "300"}}, snapshot),
            (std::vector<std::string>{
                R"(font-size: invalid value "0": Font size must be between 1 and 255.)",
                R"(background-opacity: invalid value "2": Background opacity must be between 0 and 1.)",
                R"(font-size: invalid value "300": Font size must be between 1 and 255.)"}));
  // In range, or no number at all (which the engine names itself): taken
  // to the engine.
  EXPECT_TRUE(SettingsConfig::refused({{"font-size", "255"}, {"background-opacity", "0"}}).empty());
  // Text that is no number passes this check and turns up in the engine's diagnostics instead, as
  // ValuesOfListsAndDiagnostics shows.
  EXPECT_TRUE(SettingsConfig::refused({{"font-size", "huge"}}).empty());
}

TEST(SettingsConfigTest, SnapshotFilters) {
  // The pieces join into one JSON array. The space after each comma is deliberate: it shows below
  // whether a filter returned the text itself or wrote it anew.
  const std::string all =
      R"(["--font-size=12", "--palette=1=#000000", "--background-image=/a.png", "--custom-shader=/b.glsl", )"
      R"("--grapheme-width-method=legacy", "--auto-update=off", "--auto-update-channel=stable", )"
      R"("--clipboard-write=ask", "--window-width=100", "--copy-on-select=clipboard", )"
      R"("--selection-clear-on-typing=false"])";
  // Nothing is dropped, so the text comes back unchanged, spaces included.
  EXPECT_EQ(SettingsConfig::supported(all), all);
  // Held as a bare handle and freed below. The checks in between are EXPECTs, which carry on after
  // a failure; an ASSERT would return early and leak it.
  plinket_config_t loaded = SettingsConfig::load({}, all, false);
  EXPECT_EQ(SettingsConfig::value("grapheme-width-method", loaded), "legacy");
  EXPECT_EQ(SettingsConfig::value("auto-update", loaded), "off");
  EXPECT_EQ(SettingsConfig::value("auto-update-channel", loaded), "stable");
  EXPECT_EQ(SettingsConfig::value("clipboard-write", loaded), "ask");
  EXPECT_EQ(SettingsConfig::value("window-width", loaded), "100");
  EXPECT_EQ(SettingsConfig::value("copy-on-select", loaded), "clipboard");
  EXPECT_EQ(SettingsConfig::value("selection-clear-on-typing", loaded), "false");
  plinket_config_free(loaded);
  // The keybind line goes because of its key, and "font-size=3" because it lacks the leading
  // dashes.
  EXPECT_EQ(SettingsConfig::supported(R"(["--keybind=a=b","font-size=3","--font-size=12"])"), R"(["--font-size=12"])");
  // Text that does not parse is handed back as it is, and an absent snapshot stays absent.
  EXPECT_EQ(SettingsConfig::supported("not json"), "not json");
  EXPECT_EQ(SettingsConfig::supported(std::nullopt), std::nullopt);

  // Unlike supported() above, this writes the array anew even when no line matches: the space
  // after the comma is gone. An entry without dashes, "x", is kept.
  EXPECT_EQ(SettingsConfig::removing({"theme"}, R"(["x", "--font-size=12"])"), R"(["x","--font-size=12"])");
  EXPECT_EQ(SettingsConfig::removing({"font-size"}, R"(["x","--font-size=12","--theme=a"])"), R"(["x","--theme=a"])");
  // An array holding something other than strings is returned untouched.
  EXPECT_EQ(SettingsConfig::removing({"x"}, "[1]"), "[1]");

  // A key is what stands between the dashes and the "=", if there is one. "x" has no dashes and so
  // gives no key.
  EXPECT_EQ(SettingsConfig::keys(R"(["--theme","--","x","--a=b"])"), (std::set<std::string, std::less<>>{"theme", "", "a"}));
  EXPECT_TRUE(SettingsConfig::keys("{}").empty());

  // Drops the palette line and the theme line that carries a value; a bare "--theme" stays.
  EXPECT_EQ(SettingsConfig::withoutThemeColors(R"(["--theme=Dark","--palette=1=#000000","--theme","--font-size=1"])"),
            R"(["--theme","--font-size=1"])");
}

TEST(SettingsConfigTest, WindowTheme) {
  // When a key repeats, the last line decides.
  Config later(SettingsConfig::load({}, R"(["--window-theme=dark","--window-theme=light"])", false));
  EXPECT_EQ(SettingsConfig::windowTheme(later.handle), "light");
  Config none(SettingsConfig::load({}, std::nullopt, false));
  EXPECT_EQ(SettingsConfig::windowTheme(none.handle), "auto");
}

TEST(SettingsConfigTest, RuntimeAddsWhatTheApplicationDecides) {
  // The stray spaces and the blank line in font-family test the clean-up: the runtime
  // configuration must list just "Mono" and "Other".
  Config from(SettingsConfig::load({{"font-family", " Mono \n\nOther"}}, R"(["--alpha-blending=native"])", false));
  std::vector<std::string> seenFamilies;
  SettingsRuntimeSources sources;
  // Captures a local by reference, which is sound because the callback is used while seenFamilies
  // is still in scope. It records the families it is asked about, and its 1.32 comes out below as
  // an adjust-cell-height of -12.1212%.
  sources.lineHeight = [&](const std::vector<std::string>& families) {
    seenFamilies = families;
    return 1.32;
  };
  // One trigger is given twice, and none of them shows up as a line in the snapshot.
  sources.unboundTriggers = {"super+enter", "ctrl+super+f", "super+enter"};
  Config runtime(SettingsConfig::runtime(from.handle, {.increaseContrast = true, .lowResolution = true}, false, sources));

  EXPECT_EQ(seenFamilies, (std::vector<std::string>{"Mono", "Other"}));
  EXPECT_EQ(runtime.value("alpha-blending"), "native");
  EXPECT_EQ(runtime.value("minimum-contrast"), "3");
  // Pins the order as well as the content: the explicit alpha-blending line stays in front and the
  // added lines follow it.
  EXPECT_EQ(runtime.snapshot(),
            R"(["--alpha-blending=native","--font-family=","--font-family=Mono","--font-family=Other",)"
            R"("--window-theme=auto","--theme=light:System Light,dark:System Dark","--minimum-contrast=3",)"
            R"("--adjust-cell-height=-12.1212%","--font-thicken=true","--font-thicken-strength=0"])");
  EXPECT_EQ(SettingsConfig::values(runtime.handle)["adjust-cell-height"], "-12.1212%");
  EXPECT_EQ(runtime.value("font-thicken"), "true");
  // The explicit configuration is left as it was.
  EXPECT_EQ(from.value("minimum-contrast"), SettingsConfig::value("minimum-contrast", Config(SettingsConfig::load({}, std::nullopt, false)).handle));
}

TEST(SettingsConfigTest, RuntimeKeepsAnExplicitLineSpacing) {
  Config from(SettingsConfig::load({{"adjust-cell-height", ""}}, std::nullopt, false));
  SettingsRuntimeSources sources;
  bool asked = false;
  // The flag is the real check: with adjust-cell-height among the overrides, the line height must
  // not even be asked for.
  sources.lineHeight = [&](const std::vector<std::string>&) {
    asked = true;
    return 1.5;
  };
  Config runtime(SettingsConfig::runtime(from.handle, {}, false, sources));
  EXPECT_FALSE(asked);
}

TEST(SettingsConfigTest, SavedSettingsAreReadLeniently) {
  TestDefaults store;
  auto& d = *store;
  // A store with nothing saved gives empty overrides and no snapshot, rather than an error.
  EXPECT_TRUE(SettingsConfig::savedOverrides(d).empty());
  EXPECT_EQ(SettingsConfig::savedSnapshot(d), std::nullopt);
  d.set("terminalSettingOverrides", platform::DefaultsDictionary{{"font-size", "13"}, {"background", "#000000"}});
  // The background is left out on reading, in line with the first test, where loading ignores it
  // as an override.
  EXPECT_EQ(SettingsConfig::savedOverrides(d), (SettingValues{{"font-size", "13"}}));
  // Numbers and flags written by hand read as their text; a value without
  // one is left out, and the others stay.
  d.set("terminalSettingOverrides",
        platform::DefaultsDictionary{{"font-size", "13"},
                                     {"cursor-opacity", 0.5},
                                     {"font-thicken-strength", int64_t(10)},
                                     {"font-thicken", true},
                                     {"theme", platform::DefaultsArray{"a"}}});
  EXPECT_EQ(SettingsConfig::savedOverrides(d), (SettingValues{{"font-size", "13"},
                                                              {"cursor-opacity", "0.5"},
                                                              {"font-thicken-strength", "10"},
                                                              {"font-thicken", "true"}}));
  // The snapshot is filtered as it is read, so the keybind line does not come back.
  d.set("importedTerminalSettings", R"(["--keybind=x=y","--font-size=9"])");
  EXPECT_EQ(SettingsConfig::savedSnapshot(d), R"(["--font-size=9"])");
  // The overrides land over the snapshot.
  Config saved(SettingsConfig::loadSaved(d));
  // 13 from the overrides beats 9 from the snapshot. The strength was saved as an integer and
  // still reaches the engine as "10".
  EXPECT_EQ(saved.value("font-size"), "13");
  EXPECT_EQ(saved.value("font-thicken-strength"), "10");
}

}  // namespace
}  // namespace orvane
