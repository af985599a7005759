/*
 * Tests the family and size editing on plain strings, then the combo box's coordinator with a real
 * control object, and last the editor of a settings row on a real model. In the first two groups
 * the bindings read and write a small struct, so a test can look at the stored text directly after
 * each action. The rule checked again and again is that fallback lines survive a change of the
 * primary family. Font lists are given by hand, so the results do not depend on the fonts
 * installed.
 */
#include "OrvaneApp/settings/panes/FontFamilyEditor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/panes/SettingRow.h"

namespace orvane {
namespace {

struct Texts {
  std::string family;
  std::string size;
  // The bindings capture this object's address, so it must outlive the editor and stay where it
  // is. They are live: assigning to a field changes what an existing editor reads.
  FontFamilyEditor editor() {
    return {{[this] { return family; }, [this](const std::string& t) { family = t; }},
            {[this] { return size; }, [this](const std::string& t) { size = t; }}};
  }
};

TEST(FontFamilyEditorTest, ThePrimaryFamilyIsTheFirstLineOnly) {
  Texts texts{"A\nB", ""};
  auto primary = texts.editor().primary();
  EXPECT_EQ(primary(), "A");
  primary.write("C");
  EXPECT_EQ(texts.family, "C\nB");
  // Clearing the primary family keeps the line break, so "B" does not move up to become the
  // primary.
  primary.write("");
  EXPECT_EQ(texts.family, "\nB");
  // The binding made earlier sees the text assigned here, as it reads at each call and keeps no
  // copy.
  texts.family = "";
  EXPECT_EQ(primary(), "");
  primary.write("Menlo");
  EXPECT_EQ(texts.family, "Menlo");
}

TEST(FontFamilyEditorTest, SizeFieldAndStepper) {
  struct Case {
    std::string size;
    double step;
    std::string stored;
  };
  // Covers both limits, where a step changes nothing, then empty and unreadable sizes, which count
  // as 1 and step to 2, and a fraction that the step preserves.
  const Case cases[] = {{"13", 1, "14"}, {"255", 1, "255"}, {"1", -1, "1"},
                        {"", 1, "2"},    {"big", 1, "2"},   {"12.5", 1, "13.5"}};
  for (const auto& c : cases) {
    Texts texts{"", c.size};
    texts.editor().adjustSize(c.step);
    EXPECT_EQ(texts.size, c.stored) << c.size;
  }
  Texts texts{"", "13"};
  auto editor = texts.editor();
  EXPECT_EQ(editor.sizeField(), "13");
  editor.commitSize("12.5");
  EXPECT_EQ(texts.size, "12.5");
  editor.commitSize("14");
  EXPECT_EQ(texts.size, "14");
  // Neither of these is a number, so the 14 stored before must remain.
  editor.commitSize("fourteen");
  editor.commitSize("");
  EXPECT_EQ(texts.size, "14");
  texts.size = "";
  EXPECT_EQ(editor.sizeField(), "");
}

TEST(FontFamilyComboBoxTest, SwitchingTheListKeepsTheFamily) {
  Texts texts{"Inter\nFallback", ""};
  auto primary = texts.editor().primary();
  FontFamilyComboBox wrapper{primary, true};
  // The first list is all families, the second the monospaced ones; "Inter" is in the first alone.
  FontFamilyComboBox::Coordinator coordinator(wrapper, {{"Inter", "Mono A", "Mono B"}, {"Mono A", "Mono B"}});
  platform::ComboBox box;
  // Connected before the first update, so edits wrongly reported while the list is being filled
  // would reach the stored text and fail the checks below.
  coordinator.connect(box);

  coordinator.update(wrapper, box, true);
  EXPECT_EQ(box.items(), (std::vector<std::string>{"Mono A", "Mono B"}));
  EXPECT_EQ(box.stringValue(), "Inter");  // a proportional family stays shown
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(texts.family, "Inter\nFallback");

  wrapper.monospacedOnly = false;
  // The filter and the enabled state change in one update, and both have to reach the box.
  coordinator.update(wrapper, box, false);
  EXPECT_EQ(box.items().size(), 3u);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_EQ(texts.family, "Inter\nFallback") << "the list's change is no edit";
}

TEST(FontFamilyComboBoxTest, TypingAndChoosingWriteThePrimaryFamily) {
  Texts texts{"A\nB", ""};
  FontFamilyComboBox wrapper{texts.editor().primary(), true};
  FontFamilyComboBox::Coordinator coordinator(wrapper, {{"C", "D"}, {"C", "D"}});
  platform::ComboBox box;
  coordinator.connect(box);
  coordinator.update(wrapper, box, true);

  box.userDidSelect(0);
  EXPECT_EQ(texts.family, "C\nB");
  // An index of -1 is a cleared selection, which must not erase the family chosen before.
  box.userDidSelect(-1);
  EXPECT_EQ(texts.family, "C\nB");

  // Unfinished typing is written at once, without waiting for a match in the list, and the update
  // that follows leaves the text as typed.
  box.textDidChange("Menl");
  EXPECT_EQ(texts.family, "Menl\nB");
  coordinator.update(wrapper, box, true);
  EXPECT_EQ(box.stringValue(), "Menl");
}

TEST(FontFamilyEditorTest, ARowsEditorKeepsFallbacksInTheModel) {
  TestDefaults defaults;
  SettingsModel model(*defaults, {});
  ASSERT_TRUE(model.update({{"font-family", "JetBrains Mono\nDejaVu Sans Mono"}, {"font-size", "13"}}));
  const auto spec = std::find_if(SettingSpec::all().begin(), SettingSpec::all().end(),
                                 [](const SettingSpec& s) { return s.id == "font-family"; });
  ASSERT_NE(spec, SettingSpec::all().end());
  const SettingRow row(*spec, model, {});
  const auto editor = FontFamilyEditor::forRow(row, model);
  // The write passes through the row into the model, and the second line, the fallback, has to
  // arrive there unchanged.
  editor.primary().write("DejaVu Sans");
  EXPECT_EQ(model.values().at("font-family"), "DejaVu Sans\nDejaVu Sans Mono");
  // The size takes the same path under its own key: 13 + 1 is stored as "14".
  editor.adjustSize(1);
  EXPECT_EQ(model.values().at("font-size"), "14");
}

}  // namespace
}  // namespace orvane
