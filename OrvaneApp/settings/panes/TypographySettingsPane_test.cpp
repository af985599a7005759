/*
 * Drives the typography pane over a live settings model and checks both directions: what the pane
 * shows for given overrides, and which override strings its actions leave behind. Tests write
 * through model.update(), setWeight() or a pane action and then ask the pane again, with no
 * refresh step between. An editor, picker or row list fetched earlier is a snapshot, so it has to
 * be fetched anew after each change. The font family decides which weight editor is under test.
 */
#include "OrvaneApp/settings/panes/TypographySettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

using TypographyPane = TypographySettingsPane;

// Families from the build's fonts: none (the built-in axis, 100 to 800),
// a static family with few weights (presets) and one with many (named).
constexpr std::string_view kPresetFamily = "DejaVu Sans Mono";
constexpr std::string_view kNamedFamily = "JetBrains Mono";

// Declaration order matters: the model is built from the defaults and the pane keeps a reference
// to the model, so each must outlive the one after it.
struct TypographySettingsPaneTest : ::testing::Test {
  TestDefaults defaults;
  SettingsModel model{*defaults, {}};
  TypographyPane pane{model};

  // Returns a copy, with nullopt for a key that has no override, so "not overridden" stays
  // distinct from a stored empty string.
  std::optional<std::string> override(std::string_view key) const {
    const auto& overrides = model.overrides();
    auto found = overrides.find(key);
    return found == overrides.end() ? std::nullopt : std::optional(found->second);
  }
  // Dividers stay in the result as empty strings, so an index here matches the index in the
  // picker's entries.
  std::vector<std::string> tags(const TypographyPane::Picker& picker) const {
    std::vector<std::string> out;
    for (const auto& entry : picker.entries) out.push_back(entry.tag);
    return out;
  }
};

TEST_F(TypographySettingsPaneTest, LineSpacingInPercentOfTheFont) {
  EXPECT_TRUE(pane.lineSpacingEditor().automatic);
  ASSERT_TRUE(model.update({{"adjust-cell-height", "15%"}}));
  auto editor = pane.lineSpacingEditor();
  EXPECT_FALSE(editor.automatic);
  // The setting stores the difference from the font's own height while the field shows the total:
  // 15% reads as 100 + 15 = 115.
  EXPECT_EQ(editor.field, "115");
  struct Case {
    std::string_view typed;
    std::string_view stored;
  };
  // Typed totals are stored less 100 and limited to -20% through 100%: 250 would give 150% and
  // stops at 100%, 50 would give -50% and stops at -20%. The last case relies on the one before
  // it, since text that is no number leaves 12.5% in place.
  const Case cases[] = {{"250", "100%"}, {"50", "-20%"}, {" 112.5 ", "12.5%"}, {"many", "12.5%"}};
  for (const auto& c : cases) {
    pane.commitLineSpacing(c.typed);
    EXPECT_EQ(override("adjust-cell-height"), std::string(c.stored)) << c.typed;
  }

  // A value without a percent sign counts as pixels, which the percent field cannot show. Stepping
  // from it starts at 100 percent, so up stores 5% and down stores -5%; the pixel value is set
  // again in between because the first step replaces it.
  ASSERT_TRUE(model.update({{"adjust-cell-height", "2"}}));
  editor = pane.lineSpacingEditor();
  EXPECT_EQ(editor.custom, "Custom: 2 px");
  pane.stepLineSpacing(true);
  EXPECT_EQ(override("adjust-cell-height"), "5%");
  ASSERT_TRUE(model.update({{"adjust-cell-height", "2"}}));
  pane.stepLineSpacing(false);
  EXPECT_EQ(override("adjust-cell-height"), "-5%");

  // Off starts from the font's own line height: 1.32 for the built-in font.
  pane.setLineSpacingAutomatic(true);
  EXPECT_EQ(override("adjust-cell-height"), std::nullopt);
  pane.setLineSpacingAutomatic(false);
  EXPECT_EQ(override("adjust-cell-height"), "-10%");
}

TEST_F(TypographySettingsPaneTest, RowsAndTheFontVariationsRow) {
  auto rows = pane.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].title, "Line spacing");
  EXPECT_EQ(rows[1].help, "From 100 Thin to 800 Extra Bold. Bold text gets heavier with it.");
  EXPECT_EQ(rows[2].key, "font-ligatures");

  // Only the width axis brings up the fourth row. Removing the variations keeps wght=500, which
  // belongs to the weight row, and that entry alone does not keep the variations row on screen.
  ASSERT_TRUE(model.update({{"font-variation", "wdth=90\nwght=500"}}));
  rows = pane.rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].title, "Font variations");
  EXPECT_EQ(rows[3].help.rfind("Custom: ", 0), 0u) << rows[3].help;
  pane.removeVariations();
  EXPECT_EQ(override("font-variation"), "wght=500");
  EXPECT_EQ(pane.rows().size(), 3u);
}

TEST_F(TypographySettingsPaneTest, WeightAxisEditorSteps) {
  auto editor = pane.weightAxisEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->automatic);
  // Leaving automatic stores a concrete weight at once, 400 here, which gives the stepper a value
  // to move from.
  pane.setWeightAutomatic(false);
  editor = pane.weightAxisEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->label, "400 Regular");
  EXPECT_TRUE(editor->monospacedDigits);
  pane.stepWeight(true);
  // One step is 50, and 450 has no weight name, so the label is the bare number.
  EXPECT_EQ(pane.weightAxisEditor()->label, "450");
  ASSERT_TRUE(model.setWeight(800.0));
  // 800 is the top of the built-in axis, so a step up from there stays at 800.
  pane.stepWeight(true);
  EXPECT_EQ(pane.weightAxisEditor()->label, "800 Extra Bold");

  // Heavy is stroke thickening and not a point on the axis, so the editor calls it custom and
  // steps from 400. Turning automatic on has to clear the thickening override as well.
  ASSERT_TRUE(model.setWeight(Typography::Weight::heavy));
  editor = pane.weightAxisEditor();
  EXPECT_EQ(editor->label, "Custom: thickened");
  EXPECT_EQ(editor->stepFrom, 400);
  pane.setWeightAutomatic(true);
  EXPECT_EQ(override("font-thicken"), std::nullopt);
  EXPECT_TRUE(pane.weightAxisEditor()->automatic);
}

TEST_F(TypographySettingsPaneTest, PresetPickerOfAStaticFamily) {
  // This family has neither a weight axis nor named weights, which is the case where the picker
  // falls back to the thickening presets.
  ASSERT_TRUE(model.update({{"font-family", std::string(kPresetFamily)}}));
  ASSERT_FALSE(model.weightAxis());
  ASSERT_FALSE(model.namedWeights());
  EXPECT_EQ(pane.rows()[1].help, "Medium and Heavy thicken strokes.");
  auto picker = pane.weightPicker();
  EXPECT_EQ(tags(picker),
            (std::vector<std::string>{std::string(TypographyPane::automaticTag), "", "regular", "medium", "heavy"}));
  EXPECT_EQ(picker.selected, TypographyPane::automaticTag);

  pane.chooseWeight("medium");
  EXPECT_EQ(override("font-thicken"), "true");
  // Medium is thickening at strength 0, so the strength key has to be written too. Regular stores
  // an explicit false and drops that key.
  EXPECT_EQ(override("font-thicken-strength"), "0");
  EXPECT_EQ(pane.weightPicker().selected, "medium");
  pane.chooseWeight("regular");
  EXPECT_EQ(override("font-thicken"), "false");
  EXPECT_EQ(override("font-thicken-strength"), std::nullopt);

  // A named style the family lacks reads as custom and shows its entry.
  ASSERT_TRUE(model.update({{"font-style", "Nonexistent"}, {"font-thicken", std::nullopt}}));
  ASSERT_TRUE(std::holds_alternative<Typography::Custom>(model.weight()));
  picker = pane.weightPicker();
  EXPECT_EQ(picker.selected, TypographyPane::customTag);
  // Entries 0 and 1 are automatic and the divider, so the extra custom entry comes in at index 2.
  EXPECT_EQ(picker.entries[2].tag, TypographyPane::customTag) << picker.entries[2].title;
  // A copy of the whole map, so a write to any key by the custom tag, which stands for no stored
  // value, would show in the comparison.
  const auto before = model.overrides();
  pane.chooseWeight(TypographyPane::customTag);
  EXPECT_EQ(model.overrides(), before);
}

TEST_F(TypographySettingsPaneTest, NamedWeightsPickerOfAFamilyWithManyFaces) {
  ASSERT_TRUE(model.update({{"font-family", std::string(kNamedFamily)}}));
  ASSERT_TRUE(model.namedWeights());
  EXPECT_EQ(pane.rows()[1].help, "The font's own weights. Bold text gets heavier with it.");
  auto picker = pane.weightPicker();
  EXPECT_EQ(picker.selected, TypographyPane::automaticTag);
  // The prefix marks the tag as a face name, which keeps the face "Medium" apart from the preset
  // tag "medium". Only the bare name reaches font-style.
  const std::string medium = std::string(TypographyPane::stylePrefix) + "Medium";
  const auto offered = tags(picker);
  EXPECT_NE(std::find(offered.begin(), offered.end(), medium), offered.end());
  pane.chooseWeight(medium);
  EXPECT_EQ(override("font-style"), "Medium");
  EXPECT_EQ(pane.weightPicker().selected, medium);

  // Thickening matches none of the family's faces, so the selection moves to the custom entry
  // although the picker still lists named weights.
  ASSERT_TRUE(model.setWeight(Typography::Weight::heavy));
  picker = pane.weightPicker();
  EXPECT_EQ(picker.selected, TypographyPane::customTag);
  EXPECT_EQ(picker.entries[2], (TypographyPane::PickerEntry{"Custom: thickened", std::string(TypographyPane::customTag)}));
}

TEST_F(TypographySettingsPaneTest, LigaturesPicker) {
  auto picker = pane.ligaturesPicker();
  EXPECT_EQ(tags(picker), (std::vector<std::string>{std::string(TypographyPane::automaticTag), "", "off"}));
  pane.chooseLigatures("off");
  EXPECT_EQ(pane.ligaturesPicker().selected, "off");
  // Only -calt concerns ligatures, so the custom title leaves out ss01. Choosing automatic removes
  // -calt and keeps ss01, because features the picker does not control must survive it.
  ASSERT_TRUE(model.update({{"font-feature", "-calt\nss01"}}));
  picker = pane.ligaturesPicker();
  EXPECT_EQ(picker.selected, TypographyPane::customTag);
  EXPECT_EQ(picker.entries[2].title, "Custom: -calt");
  pane.chooseLigatures(TypographyPane::customTag);
  EXPECT_EQ(override("font-feature"), "-calt\nss01");
  pane.chooseLigatures(TypographyPane::automaticTag);
  EXPECT_EQ(override("font-feature"), "ss01");
}

}  // namespace
}  // namespace orvane
