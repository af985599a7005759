/*
 * Exercises the row over a settings model with test defaults, reading results back both from the
 * row and from the model. The cases cover moving between automatic and set, stepping, refused text
 * and the entries of the choice pop-up. Rows work on the fixture's model, so a value set there
 * directly shows in the next editor().
 */
#include "OrvaneApp/settings/panes/AutomaticSettingRow.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

struct AutomaticSettingRowTest : ::testing::Test {
  TestDefaults defaults;
  SettingsModel model{*defaults, {}};

  AutomaticSettingRow row(std::string_view key) {
    // The key has to name a known setting, as the result is dereferenced at once.
    return AutomaticSettingRow(*SettingSpec::find(key), model);
  }
  // at() throws when the model holds no value for the key, which fails the test.
  std::string value(std::string_view key) { return model.values().at(std::string(key)); }
};

std::vector<std::string> labels(const AutomaticSettingRow::PopUp& popUp) {
  std::vector<std::string> out;
  for (const auto& item : popUp.items) out.push_back(item.divider ? "—" : item.label);
  return out;
}

TEST_F(AutomaticSettingRowTest, AutomaticNumberShowsOnlyTheCheckboxUntilUnticked) {
  auto contrast = row("minimum-contrast");
  ASSERT_TRUE(contrast.automatic());
  auto editor = std::get<AutomaticSettingRow::Number>(contrast.editor());
  EXPECT_TRUE(editor.automatic);
  EXPECT_EQ(editor.field, std::nullopt);
  EXPECT_TRUE(contrast.summary().has_value());
  EXPECT_EQ(contrast.summaryIdentifier(), "automatic-minimum-contrast");

  contrast.setAutomatic(false);
  EXPECT_FALSE(contrast.automatic());
  editor = std::get<AutomaticSettingRow::Number>(contrast.editor());
  EXPECT_FALSE(editor.automatic);
  // This is what setAutomatic(false) stored: the default entry's value, or the value already
  // current if there is no such entry.
  EXPECT_EQ(editor.field, "1.1");
  contrast.setAutomatic(true);
  EXPECT_TRUE(contrast.automatic());
}

TEST_F(AutomaticSettingRowTest, StepperStoresOneDecimalAtMost) {
  struct Case {
    std::string from;
    bool up;
    std::string_view stored;
  };
  // Each step is 0.5, so 1.1 becomes 1.6, and 2.5 becomes 3 without a decimal. 20.8 going up stops
  // at 21 and 1 going down stays at 1, the ends of the range. Text that is no number steps from 1,
  // giving 1.5 up and 1 down.
  const Case cases[] = {{"1.1", true, "1.6"}, {"2.5", true, "3"},   {"20.8", true, "21"},
                        {"1", false, "1"},    {"abc", true, "1.5"}, {"abc", false, "1"}};
  auto contrast = row("minimum-contrast");
  for (const auto& c : cases) {
    model.setValue(c.from, "minimum-contrast");
    c.up ? contrast.increment() : contrast.decrement();
    EXPECT_EQ(value("minimum-contrast"), c.stored) << c.from << (c.up ? " up" : " down");
  }
  EXPECT_EQ(AutomaticSettingRow::number(2.25), "2.2");  // rounded half to even in binary
  // A large whole number is written out in full, not in exponent form.
  EXPECT_EQ(AutomaticSettingRow::number(1e12), "1000000000000");
}

TEST_F(AutomaticSettingRowTest, TypedRefusalsShowUntilAValidText) {
  auto contrast = row("minimum-contrast");
  contrast.write("2");
  contrast.write("25");
  // A refused text is still kept as the value, next to its error, so the field can go on showing
  // what was typed.
  EXPECT_EQ(value("minimum-contrast"), "25");
  EXPECT_TRUE(contrast.error().has_value());
  contrast.write("2.5");
  EXPECT_EQ(contrast.error(), std::nullopt);
}

TEST_F(AutomaticSettingRowTest, ChoiceOffersAutomaticBeforeTheOptions) {
  auto blending = row("alpha-blending");
  auto popUp = std::get<AutomaticSettingRow::PopUp>(blending.editor());
  EXPECT_EQ(labels(popUp), (std::vector<std::string>{"Automatic", "—", "Native (Display P3)", "Linear",
                                                     "Linear, corrected"}));
  EXPECT_EQ(popUp.selection, AutomaticSettingRow::automaticTag);

  blending.choose("linear");
  EXPECT_EQ(value("alpha-blending"), "linear");
  EXPECT_EQ(std::get<AutomaticSettingRow::PopUp>(blending.editor()).selection, "linear");
  blending.choose(std::string(AutomaticSettingRow::automaticTag));
  EXPECT_TRUE(blending.automatic());
  // Going back to automatic drops the override; the tag itself is not stored as a value.
  EXPECT_FALSE(model.overrides().contains("alpha-blending"));
}

TEST_F(AutomaticSettingRowTest, AValueOutsideTheOptionsShowsOnlyWhileSet) {
  // A value the engine takes that this list does not offer, as a settings
  // file may bring.
  SettingSpec spec = *SettingSpec::find("alpha-blending");
  // Narrowing the copied spec puts linear-corrected outside the options while the model still
  // accepts it.
  spec.editor = SettingSpec::Choice{{"native", "linear"}};
  AutomaticSettingRow blending(spec, model);
  model.setValue("linear-corrected", "alpha-blending");
  auto popUp = std::get<AutomaticSettingRow::PopUp>(blending.editor());
  EXPECT_EQ(labels(popUp), (std::vector<std::string>{"Automatic", "—", "linear-corrected",
                                                     "Native (Display P3)", "Linear"}));
  EXPECT_EQ(popUp.selection, "linear-corrected");
  blending.setAutomatic(true);
  ASSERT_TRUE(blending.automatic());
  // The model still holds a value for the key here, so the count of four below (Automatic, the
  // divider and two options) shows that the extra entry depends on the automatic state, not on the
  // value being gone.
  ASSERT_TRUE(model.values().contains("alpha-blending"));
  EXPECT_EQ(std::get<AutomaticSettingRow::PopUp>(blending.editor()).items.size(), 4u);
}

TEST_F(AutomaticSettingRowTest, OtherKindsHaveNoControl) {
  for (std::string_view key : {"adjust-cell-height", "theme"})
    EXPECT_TRUE(std::holds_alternative<AutomaticSettingRow::None>(row(key).editor())) << key;
}

}  // namespace
}  // namespace orvane
