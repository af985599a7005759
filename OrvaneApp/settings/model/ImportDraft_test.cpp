/*
 * Drives the import draft from settings-file text to its outcome. draftOf parses a string and
 * reads it over the default settings with a fake application, and failureOf reduces that to the
 * reason of a refusal. Tests about snapshots, diagnostics or protected changes then call validate
 * on the draft, passing the current engine settings as a JSON array of "--key=value" strings. Each
 * draft gets its own fake, so no case depends on another.
 */
#include "OrvaneApp/settings/model/ImportDraft.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The application's side of an import: takes "shell.path", knows the
// themes "Dark" and "Light", and reports one leading change when the
// shell was read.
struct FakeApplication : ImportDraftApplication {
  // Stays empty until a good shell.path has been read; leadingChanges reports a change only once
  // it is set.
  std::optional<std::string> shell;
  std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view key,
                                                                    std::string_view value) override {
    // The outer optional means "not my key", which is different from an error: a key refused here
    // can still be taken as another kind of setting.
    if (key != "shell.path") return std::nullopt;
    // shell stays unset on this path, so a refused value leaves no change behind.
    if (value == "bad") return std::unexpected(OrvaneFile::Failure{"shell.path: no such shell."});
    shell = std::string(value);
    return std::expected<void, OrvaneFile::Failure>{};
  }
  std::expected<void, OrvaneFile::Failure> finish(const std::set<std::string, std::less<>>&) override { return {}; }
  std::vector<ImportDraftChange> leadingChanges() const override {
    if (!shell) return {};
    return {{{"shell.path"}, "Startup shell: " + *shell}};
  }
  std::vector<ImportDraftChange> trailingChanges() const override { return {}; }
  bool isKnownTheme(std::string_view value) const override { return value == "Dark" || value == "Light"; }
  void commit(const std::set<std::string, std::less<>>&) override {}
};

// A parse failure and a read failure come back in the same form, so a caller sees the reason but
// not which stage refused the text.
std::expected<ImportDraft, OrvaneFile::Failure> draftOf(std::string_view text) {
  auto fields = OrvaneFile::parse(text);
  if (!fields) return std::unexpected(fields.error());
  return ImportDraft::read(*fields, HostSettingValues{hostSettingDefaults()}, std::make_shared<FakeApplication>());
}

// An accepted file gives an empty string, so a row below whose refusal got lost shows up as an
// empty reason beside the expected one.
std::string failureOf(std::string_view text) {
  auto draft = draftOf(text);
  return draft ? "" : draft.error().reason;
}

TEST(ImportDraftTest, ReadRefusesWhatNoRuleTakes) {
  struct Case {
    std::string_view text;
    std::string_view failure;
  };
  // The automatic conflicts cross key names: -calt in font-feature clashes with
  // typography.ligatures, and wght in font-variation or font-thicken with typography.weight. In
  // the row with two conflicts, theme comes first in the file yet alpha-blending is reported, so
  // the choice does not follow file order.
  const Case cases[] = {
      {"# only a comment\n", "The file contains no settings."},
      {"layout.chrome-width = 100", "Unsupported or invalid setting: layout.chrome-width."},
      {"keybind = a=b", "Unsupported or invalid setting: keybind."},
      {"shortcut.nothing = []", "Unsupported or invalid setting: shortcut.nothing."},
      {"font-size = 0", "Font size must be between 1 and 255."},
      {"adjust-cell-height = 150%", "Line spacing must be between -20% and 100%."},
      {"theme = Nowhere", "The theme Nowhere is not installed. Import it as a theme first."},
      {"automatic = font-size", "font-size cannot be set to automatic."},
      {"automatic = theme\nautomatic = alpha-blending\ntheme = Dark\nalpha-blending = linear",
       "The file sets alpha-blending both automatically and explicitly."},
      {"automatic = typography.ligatures\nfont-feature = -calt",
       "The file sets ligatures both automatically and explicitly."},
      {"automatic = typography.weight\nfont-variation = wght=500",
       "The file sets the font weight both automatically and explicitly."},
      {"automatic = typography.weight\nfont-thicken = true",
       "The file sets font-thicken both automatically and explicitly."},
      {"shell.path = bad", "shell.path: no such shell."},
      // One carriage return ends a line; the others would stay in the value.
      {"font-family = Menlo\r\r\n", "Unsupported or invalid setting: font-family."},
      {"background = #000000\r\r", "Unsupported or invalid setting: background."},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.text), c.failure) << c.text;
}

TEST(ImportDraftTest, ReadTakesHostSettingsAndKeepsTerminalOrder) {
  auto draft = draftOf(
      "font-size = 12\nlayout.chrome-color = #AABBCC\nautomatic = window-padding-color\ncli.change-settings = x\n"
      "font-size = 14\nautomatic = typography.ligatures\nfont-feature = ss01");
  ASSERT_TRUE(draft) << draft.error().reason;
  // The colour is stored in lower case, and only in settings; current keeps the value from before
  // the import.
  EXPECT_EQ(draft->settings.chromeColor(), "#aabbcc");
  EXPECT_EQ(draft->current.chromeColor(), "theme");
  // Both font-size lines stay, in file order. The layout, automatic and cli lines were accepted
  // but are not engine settings to pass on. ss01 may stand beside automatic ligatures because,
  // unlike -calt, it does not switch them.
  EXPECT_EQ(draft->terminal, (std::vector<std::pair<std::string, std::string>>{
                                 {"font-size", "12"}, {"font-size", "14"}, {"font-feature", "ss01"}}));
  // Automatic ligatures are recorded in their own flag, and an automatic window-padding-color is
  // accepted without becoming a target.
  EXPECT_TRUE(draft->automaticTargets.empty());
  EXPECT_TRUE(draft->automaticLigatures);
}

TEST(ImportDraftTest, ValidateMergesOverTheCurrentSnapshot) {
  struct Case {
    std::string_view file;
    std::string_view current;
    std::string_view snapshot;
  };
  // Current entries of a key the file sets are dropped and the file's entries go to the end.
  // Palette entries are replaced by slot: setting slot 4 keeps slot 5. A theme also drops the
  // current palette and background, while font-size stays. A font family is preceded by an empty
  // entry, which clears the list before the new name. Automatic ligatures take only -calt out of
  // "ss01,-calt", and an automatic key simply loses its entry.
  const Case cases[] = {
      {"font-size = 12\nfont-size = 14", R"(["--font-size=11","--cursor-opacity=0.5"])",
       R"(["--cursor-opacity=0.5","--font-size=12","--font-size=14"])"},
      {"palette = 4=#1f6feb", R"(["--palette=4=#000000","--palette=5=#000000","--background=#111111"])",
       R"(["--palette=5=#000000","--background=#111111","--palette=4=#1f6feb"])"},
      {"theme = Dark\npalette = 4=#1f6feb", R"(["--palette=5=#000000","--background=#111111","--font-size=9"])",
       R"(["--font-size=9","--theme=Dark","--palette=4=#1f6feb"])"},
      {"font-family = Inter", R"(["--font-family=Old"])", R"(["--font-family=","--font-family=Inter"])"},
      {"automatic = typography.ligatures", R"(["--font-feature=ss01,-calt"])", R"(["--font-feature=ss01"])"},
      {"automatic = minimum-contrast", R"(["--minimum-contrast=4","--font-size=10"])", R"(["--font-size=10"])"},
      // Pictures of the frame, which no editor of the settings window sets.
      {"background-image = /a/b.png\ncustom-shader = /a/c.glsl",
       R"(["--font-size=10","--custom-shader=/old"])",
       R"(["--font-size=10","--background-image=/a/b.png","--custom-shader=/a/c.glsl"])"},
      // How the application updates itself, which no editor sets either.
      {"auto-update = download\nauto-update-channel = stable", R"(["--auto-update=off"])",
       R"(["--auto-update=download","--auto-update-channel=stable"])"},
      // A new window's size in cells and the selection's settings: no
      // editor either.
      {"window-width = 100\nwindow-height = 30\ncopy-on-select = both\nselection-word-chars = -",
       R"(["--copy-on-select=none"])",
       R"(["--window-width=100","--window-height=30","--copy-on-select=both","--selection-word-chars=-"])"},
  };
  for (const auto& c : cases) {
    auto draft = draftOf(c.file);
    ASSERT_TRUE(draft) << c.file;
    auto valid = draft->validate(c.current);
    // Themes are not installed for the engine here; that is the one diagnostic the
    // current configuration lacks when the file sets a theme.
    if (c.file.find("theme") == std::string_view::npos) {
      // The message is evaluated only when the expectation fails, so error() is not called on a
      // result that holds no error.
      EXPECT_TRUE(valid) << c.file << ": " << valid.error().reason;
    }
    // Also compared for the theme row, where validate may refuse: the merged snapshot has to be
    // stored whatever the diagnostics say.
    EXPECT_EQ(draft->snapshot, c.snapshot) << c.file;
  }
}

TEST(ImportDraftTest, ValidateJudgesOnlyNewDiagnostics) {
  auto old = draftOf("font-size = 13");
  ASSERT_TRUE(old);
  // The bad cursor-style was there before and the file does not touch it, so it must not block an
  // import of font-size.
  EXPECT_TRUE(old->validate(R"(["--cursor-style=triangle"])"));

  // The file's own bad value is refused even where the current settings
  // hold a bad value of the same key, which the file would replace.
  for (std::string_view current : {R"(["--font-size=13","--cursor-style=triangle"])",
                                    R"(["--cursor-style=triangle","--palette=300=#000000"])"}) {
    // The second current list also holds a bad palette slot that the file leaves alone; the
    // refusal must still be about cursor-style.
    auto replacing = draftOf("cursor-style = triangle\nfont-size = 14");
    ASSERT_TRUE(replacing);
    auto repeated = replacing->validate(current);
    ASSERT_FALSE(repeated) << current;
    // Position 0 means the reason has to begin with the file's own problem, not merely contain it.
    EXPECT_EQ(repeated.error().reason.find("cursor-style: invalid value \"triangle\""), 0u) << repeated.error().reason;
  }
  auto twice = draftOf("palette = 300=#000000");
  ASSERT_TRUE(twice);
  // Both sides hold the identical entry, so comparing the diagnostics before and after the merge
  // would show nothing new.
  auto slots = twice->validate(R"(["--palette=300=#000000"])");
  EXPECT_FALSE(slots) << "the file's own bad slot, beside the same problem in a slot it replaces";

  auto fresh = draftOf("cursor-style = triangle");
  ASSERT_TRUE(fresh);
  auto refused = fresh->validate("[]");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().reason.find("cursor-style"), std::string::npos) << refused.error().reason;
}

TEST(ImportDraftTest, ProtectedChangesAndConfirmation) {
  auto none = draftOf("font-size = 13");
  // The && keeps validate from running on a draft that failed to read.
  ASSERT_TRUE(none && none->validate("[]"));
  // With nothing protected the result is no text at all rather than an empty one, so the caller
  // can skip the question.
  EXPECT_EQ(none->confirmation(), std::nullopt);

  auto draft = draftOf("shell.path = /bin/sh\nmacos-auto-secure-input = true");
  ASSERT_TRUE(draft);
  // The current value is given so that the change can show old and new side by side, here false
  // and true.
  ASSERT_TRUE(draft->validate(R"(["--macos-auto-secure-input=false"])"));
  // The fake's leading shell change takes index 0, ahead of the engine setting at index 1.
  ASSERT_EQ(draft->protectedChanges.size(), 2u);
  EXPECT_EQ(draft->protectedChanges[1],
            (ImportDraftChange{{"macos-auto-secure-input"},
                               "Secure input for passwords (macos-auto-secure-input): false \u2192 true"}));
  // The paragraphs are joined by a blank line in the order of protectedChanges.
  EXPECT_EQ(draft->confirmation(),
            "Startup shell: /bin/sh\n\nSecure input for passwords (macos-auto-secure-input): false \u2192 true");
}

}  // namespace
}  // namespace orvane
