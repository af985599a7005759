/*
 * Exercises the row by setting a value in a real model, building a row from it and checking what
 * the row would show. Writes go the other way: a control method is called on one row, and the
 * result is read from the model or from a newly built row. The static label and number helpers are
 * also called directly. The last test varies the desktop facilities, which the fixture otherwise
 * has all present.
 */
#include "OrvaneApp/settings/panes/SettingRow.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

struct SettingRowTest : ::testing::Test {
  TestDefaults defaults;
  // Takes its defaults from the member above, which therefore has to be declared first.
  SettingsModel model{*defaults, {}};
  DesktopFacilities desktop{.translucency = true, .windowBlur = true, .windowShadow = true, .secureKeyboard = true};

  // Builds a new snapshot on every call, so a test sees a change only by calling this again. The
  // result of find is dereferenced unchecked, so the key must be a known setting.
  SettingRow row(std::string_view key, SettingRow::Layout layout = SettingRow::Layout::standard) {
    return SettingRow(*SettingSpec::find(key), model, desktop, layout);
  }
  SettingRow::Choice choice(std::string_view key) { return std::get<SettingRow::Choice>(row(key).editor()); }
  std::string value(std::string_view key) { return model.values().at(std::string(key)); }
};

std::vector<std::string> labels(const SettingRow::Choice& choice) {
  std::vector<std::string> out;
  // Collects what the segment or menu item displays: the glyph where there is one, otherwise the
  // label.
  for (const auto& item : choice.items) out.push_back(item.glyph.value_or(item.label));
  return out;
}

TEST_F(SettingRowTest, ChoicesShowAValueOutsideTheOptionsFirst) {
  struct Case {
    std::string_view key;
    std::string value;
    std::vector<std::string> shown;
    bool extra;
  };
  // "window-theme" shows "Automatic" twice because the empty stored value and the option "auto"
  // share that label. Only the first is marked extra. With "true" for "cursor-style-blink" the
  // value is among the options, so nothing is added.
  const std::vector<Case> cases = {
      {"window-theme", "", {"Automatic", "Automatic", "Follow system", "Light", "Dark"}, true},
      {"cursor-style", "", {"Automatic", "▮", "│", "▁", "▯"}, true},
      {"cursor-style", "beam", {"Beam", "▮", "│", "▁", "▯"}, true},
      {"cursor-style-blink", "true", {"Automatic", "On", "Off"}, false},
      {"window-decoration", "auto", {"Automatic", "None", "Client-side", "Server-side"}, false},
      {"macos-option-as-alt", "false", {"Off", "Both keys", "Left Alt", "Right Alt"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    model.setValue(c.value, std::string(c.key));
    const auto shown = choice(c.key);
    EXPECT_EQ(labels(shown), c.shown);
    EXPECT_EQ(shown.items.front().extra, c.extra);
    EXPECT_EQ(shown.selection, c.value);
  }
}

TEST_F(SettingRowTest, CursorStyleIsGlyphSegmentsWithLabelledTooltips) {
  const auto shown = choice("cursor-style");
  EXPECT_EQ(shown.style, SettingRow::ChoiceStyle::glyphSegments);
  EXPECT_EQ(shown.tooltip, "Block, bar, underline, or hollow block");
  // The last option is "block_hollow". It displays a glyph, but its label is still filled in for
  // the tooltip and accessibility.
  EXPECT_EQ(shown.items.back().label, "Hollow block");
  EXPECT_EQ(choice("cursor-style-blink").style, SettingRow::ChoiceStyle::segments);
  EXPECT_EQ(choice("window-padding-color").style, SettingRow::ChoiceStyle::popUp);
  EXPECT_EQ(labels(choice("window-padding-color")),
            (std::vector<std::string>{"Background color", "Extend edge cells", "Always extend"}));
}

TEST_F(SettingRowTest, ChoiceLabels) {
  EXPECT_EQ(SettingRow::choiceLabel("window-theme", ""), "Automatic");
  // An unknown value of this key comes back as it is, whereas "bar" below goes through
  // capitalizedWords.
  EXPECT_EQ(SettingRow::choiceLabel("macos-option-as-alt", "sideways"), "sideways");
  EXPECT_EQ(SettingRow::choiceLabel("cursor-style", "bar"), "Bar");
  EXPECT_EQ(SettingRow::choiceLabel("x", "NONE of THEM"), "None Of Them");
}

TEST_F(SettingRowTest, SteppersStayInRangeAndStartFromTheMinimum) {
  const SettingSpec::Number fontSize{1, 255, 1};
  const SettingSpec::Number contrast{1, 21, 0.5};
  struct Case {
    SettingSpec::Number range;
    std::string_view from;
    bool up;
    std::string_view stored;
  };
  // "nan" parses as a double but is not finite, so it starts at the minimum 1 and steps to 2, as
  // "abc" does. Steps are not snapped to a grid: 1.75 plus 0.5 gives 2.25.
  const Case cases[] = {
      {fontSize, "255", true, "255"}, {fontSize, "abc", true, "2"},     {fontSize, "1", false, "1"},
      {fontSize, "nan", true, "2"},   {contrast, "1.5", true, "2"},     {contrast, "2", true, "2.5"},
      {contrast, "21", true, "21"},   {contrast, "1.75", true, "2.25"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingRow::stepped(c.from, c.range, c.up), c.stored) << c.from << (c.up ? " up" : " down");

  model.setValue("13", "font-size");
  // This row still holds "13" after the call, so the editor below is read from a new row.
  row("font-size").increment();
  EXPECT_EQ(value("font-size"), "14");
  const auto editor = std::get<SettingRow::Number>(row("font-size").editor());
  EXPECT_EQ(editor.text, "14");
  EXPECT_EQ(editor.unit, "pt");
}

TEST_F(SettingRowTest, OpacityReadsANumberOrStandsAtFull) {
  model.setValue("0.853", "cursor-opacity");
  auto shown = std::get<SettingRow::Opacity>(row("cursor-opacity").editor());
  EXPECT_DOUBLE_EQ(shown.position, 0.853);
  // Calls percentText with a fixed locale, because the editor's own percent text depends on the
  // user's locale.
  EXPECT_EQ(SettingRow::percentText(0.853, "en_US"), "85%");
  row("cursor-opacity").slide(0.5);
  // The slider writes two decimals even when one would do.
  EXPECT_EQ(value("cursor-opacity"), "0.50");
  model.setValue("", "cursor-opacity");
  shown = std::get<SettingRow::Opacity>(row("cursor-opacity").editor());
  EXPECT_DOUBLE_EQ(shown.position, 1);
  EXPECT_EQ(SettingRow::percentText(1, "en_US"), "100%");
}

TEST_F(SettingRowTest, BackgroundBlurShowsItsIntensityWhileOn) {
  struct Case {
    std::string_view value;
    std::optional<std::string> intensity;
    bool on;
  };
  // "true" has no number of its own and shows 20, while "35" shows as stored. Both "0" and "false"
  // mean off and leave the intensity empty.
  const Case cases[] = {
      {"true", "20", true}, {"0", std::nullopt, false}, {"false", std::nullopt, false}, {"35", "35", true}};
  for (const auto& c : cases) {
    model.setValue(std::string(c.value), "background-blur");
    const auto blur = std::get<SettingRow::Blur>(row("background-blur").editor());
    EXPECT_EQ(blur.intensity, c.intensity) << c.value;
    EXPECT_EQ(blur.on, c.on) << c.value;
  }
  row("background-blur").setBlur(true);
  EXPECT_EQ(value("background-blur"), "20");
  row("background-blur").setBlur(false);
  EXPECT_EQ(value("background-blur"), "false");
}

TEST_F(SettingRowTest, TogglesAreOnOnlyForLowerCaseTrue) {
  // The comparison with "true" is exact, so an upper-case value reads as off until setToggle
  // writes the lower-case form.
  model.setValue("TRUE", "window-padding-balance");
  EXPECT_FALSE(std::get<SettingRow::Toggle>(row("window-padding-balance").editor()).on);
  row("window-padding-balance").setToggle(true);
  EXPECT_TRUE(std::get<SettingRow::Toggle>(row("window-padding-balance").editor()).on);
  EXPECT_EQ(value("window-padding-balance"), "true");
}

TEST_F(SettingRowTest, LayoutsPlaceTitleAndEditor) {
  using Title = SettingRow::Arrangement::Title;
  const auto standard = row("font-size").arrangement();
  EXPECT_EQ(standard.title, Title::beside);
  EXPECT_TRUE(standard.titleStretches);
  EXPECT_EQ(standard.editorWidth, 120);
  EXPECT_EQ(standard.insetX, 16);
  EXPECT_EQ(standard.insetY, 12);
  EXPECT_EQ(row("window-padding-balance").arrangement().editorWidth, 42);
  EXPECT_EQ(row("window-decoration").arrangement().editorWidth, 220);
  EXPECT_EQ(row("scrollback-limit").arrangement().editorWidth, 180);

  // Inline keeps the title beside the editor but drops the insets, the stretching and the fixed
  // width, which the standard layout sets.
  const auto inlined = row("cursor-opacity", SettingRow::Layout::inline_).arrangement();
  EXPECT_EQ(inlined.editorWidth, std::nullopt);
  EXPECT_FALSE(inlined.titleStretches);
  EXPECT_EQ(inlined.insetX, 0);

  const auto stacked = row("cursor-style", SettingRow::Layout::stacked).arrangement();
  EXPECT_EQ(stacked.title, Title::caption);
  EXPECT_FALSE(stacked.helpBeside);
  // The font family row has no title even in the standard layout used here.
  EXPECT_EQ(row("font-family").arrangement().title, Title::none);
}

TEST_F(SettingRowTest, FontFamilyRowCarriesTheSizeAndItsError) {
  // The model publishes 999 together with its error, so the row shows the refused size and says
  // what is wrong with it.
  model.setValue("999", "font-size");
  const auto family = row("font-family");
  const auto editor = std::get<SettingRow::FontFamily>(family.editor());
  EXPECT_EQ(editor.size, "999");
  const auto notes = family.notes();
  // The error comes from "font-size", not from the row's own key, and the help follows it because
  // notes lists errors first.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].kind, SettingRow::Note::Kind::error);
  EXPECT_TRUE(notes[0].text.starts_with("Font size: ")) << notes[0].text;
  EXPECT_EQ(notes[0].symbol(), "exclamationmark.circle.fill");
  EXPECT_EQ(notes[1].kind, SettingRow::Note::Kind::help);
  EXPECT_EQ(notes[1].text, family.spec().help);
  family.setFontSize("14");
  EXPECT_EQ(value("font-size"), "14");
  // Needs a new row: family still carries the old size error in its snapshot. Only the help note
  // is left.
  EXPECT_TRUE(row("font-family").notes().size() == 1);
}

TEST_F(SettingRowTest, RowsAreEqualWhileTheirSnapshotIs) {
  const auto before = row("window-decoration");
  EXPECT_EQ(before, row("window-decoration"));
  EXPECT_FALSE(before == row("window-decoration", SettingRow::Layout::inline_));
  model.setValue("none", "window-decoration");
  EXPECT_FALSE(before == row("window-decoration"));
  // The other model starts from defaults of its own, and its row differs at least by the model's
  // address, which equality compares first.
  TestDefaults otherDefaults;
  SettingsModel other{*otherDefaults, {}};
  EXPECT_FALSE(row("font-size") == SettingRow(*SettingSpec::find("font-size"), other, desktop));
}

// A row whose facility the desktop lacks says why, whatever it stores, and
// its value stays as stored (a settings file shared with a desktop that
// has the facility keeps it); every other row is available.
TEST_F(SettingRowTest, ARowIsUnavailableWhereTheDesktopLacksItsFacility) {
  struct Case {
    DesktopFacilities desktop;
    std::string_view key;
    std::optional<std::string> reason;
  };
  const std::string noBlur = "This desktop's compositor does not blur behind windows.";
  const std::string noShadow = "The window manager draws window shadows on this desktop.";
  const std::string opaque = "Without a compositing manager, this desktop shows nothing through windows.";
  // Each row depends on its own facility. Translucency alone leaves blur unavailable, and window
  // blur alone is enough for "background-blur". The two opacity rows both need translucency but
  // give different reasons.
  const std::vector<Case> cases = {
      {{}, "background-opacity", opaque},
      {{}, "background-opacity-cells", "Needs background opacity, which this desktop cannot show."},
      {{.translucency = true}, "background-opacity", std::nullopt},
      {{.translucency = true}, "background-opacity-cells", std::nullopt},
      {{.translucency = true}, "background-blur", noBlur},
      {{}, "background-blur", noBlur},
      {{}, "macos-window-shadow", noShadow},
      {{.windowBlur = true}, "background-blur", std::nullopt},
      {{.windowBlur = true}, "macos-window-shadow", noShadow},
      {{.windowShadow = true}, "macos-window-shadow", std::nullopt},
      {{.windowShadow = true}, "background-blur", noBlur},
      {{}, "macos-auto-secure-input", "This desktop lets no program keep keyboard input from the others."},
      {{.secureKeyboard = true}, "macos-auto-secure-input", std::nullopt},
  };
  // Stored before the facilities are taken away, so the checks after the loop can show that an
  // unavailable row still reads its value.
  model.setValue("false", "macos-window-shadow");
  model.setValue("30", "background-blur");
  for (const Case& c : cases) {
    desktop = c.desktop;
    EXPECT_EQ(row(c.key).unavailable(), c.reason) << c.key;
  }
  desktop = {};
  EXPECT_FALSE(std::get<SettingRow::Toggle>(row("macos-window-shadow").editor()).on);
  EXPECT_EQ(std::get<SettingRow::Blur>(row("background-blur").editor()).intensity, "30");
  // Key, model and value are the same on both sides; only the unavailable reason differs, and that
  // alone makes the rows unequal.
  EXPECT_FALSE(row("background-blur") ==
               SettingRow(*SettingSpec::find("background-blur"), model, {.windowBlur = true}));
  // The desktop still has no facilities here, so this shows that every setting outside the skipped
  // ones needs none of them.
  for (const SettingSpec& spec : SettingSpec::all()) {
    if (spec.id.starts_with("background-") || spec.id == "macos-window-shadow" ||
        spec.id == "macos-auto-secure-input")
      continue;
    EXPECT_EQ(row(spec.id).unavailable(), std::nullopt) << spec.id;
  }
}

}  // namespace
}  // namespace orvane
