/*
 * Checks how sections of various specs are arranged and which items they yield, mostly by
 * comparing the short text that `shape` makes of each item. The fixture holds the defaults, the
 * model and the navigation that the views refer to, so a view must not outlive it.
 */
#include "OrvaneApp/settings/panes/SettingsSectionView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {
namespace {

struct SettingsSectionViewTest : ::testing::Test {
  // Declared before the model because the model is built from it, and members are constructed from
  // top to bottom.
  TestDefaults defaults;
  SettingsModel model{*defaults, {}};
  SettingsNavigation navigation{SettingsDestination::terminal};

  static SettingSpec::Section section(std::initializer_list<std::string_view> keys,
                                      std::optional<std::string> title = "T") {
    SettingSpec::Section out{std::move(title), {}};
    // The result of `find` is dereferenced unchecked, so a test may name only keys that it knows.
    for (auto key : keys) out.specs.push_back(*SettingSpec::find(key));
    return out;
  }
  SettingsSectionView view(SettingSpec::Section s) {
    return SettingsSectionView(std::move(s), model, navigation, {});
  }
};

// Each item as one word: its kind, and its target after a colon.
std::vector<std::string> shape(const std::vector<SettingsSectionView::Item>& items) {
  // Indexed by the variant's active alternative, so the words must keep the order of the types in
  // `Content`; index 3, for example, is Divider.
  static constexpr const char* kNames[] = {"row",     "automatic",   "scrollback", "divider",
                                           "padding", "fine-tuning", "cursor"};
  std::vector<std::string> out;
  for (const auto& item : items)
    out.push_back(std::string(kNames[item.content.index()]) + ":" + item.target.value_or(""));
  return out;
}

using Strings = std::vector<std::string>;

// The padding key stands first and font-family appears twice, so this covers both the precedence
// of the font arrangement and the choice of the first match.
TEST_F(SettingsSectionViewTest, FontFamilyWinsOverPaddingAndOnlyTheFirstGetsARow) {
  SettingSpec::Section s = section(
      {"window-padding-x", "font-family", "font-family", "font-size", "alpha-blending", "minimum-contrast"});
  auto font = view(s);
  EXPECT_EQ(font.arrangement(), SettingsSectionView::Arrangement::font);
  EXPECT_EQ(shape(font.items()), (Strings{"row:font-family", "divider:", "fine-tuning:"}));
  ASSERT_NE(font.fineTuning(), nullptr);
  EXPECT_EQ(font.padding(), nullptr);
  // Set after the view was made: the block has to take up the expansion when its items are read.
  defaults->set("settingsFineTuningExpanded", true);
  const auto open = font.fineTuning()->items();
  EXPECT_EQ(std::get<FineTuningView::Row>(open[3]).target, "alpha-blending");
  EXPECT_EQ(std::get<FineTuningView::Row>(open.back()).target, "minimum-contrast");
}

TEST_F(SettingsSectionViewTest, PaddingDropsEveryAxisKey) {
  auto padding = view(SettingsSections::specs(SettingsSection::padding));
  EXPECT_EQ(padding.arrangement(), SettingsSectionView::Arrangement::padding);
  EXPECT_EQ(shape(padding.items()), (Strings{"padding:padding", "divider:", "row:window-padding-balance",
                                             "row:window-padding-color"}));
  EXPECT_NE(padding.padding(), nullptr);
  // Keys from other sections go through `row` here, so cursor-opacity gets a generic row and
  // minimum-contrast an automatic one, with no divider between them.
  EXPECT_EQ(shape(view(section({"window-padding-x", "cursor-opacity", "minimum-contrast"})).items()),
            (Strings{"padding:padding", "divider:", "row:cursor-opacity", "automatic:minimum-contrast"}));
}

TEST_F(SettingsSectionViewTest, CursorRowsStandSideBySideAndOpacityBelow) {
  auto cursor = view(SettingsSections::specs(SettingsSection::cursor));
  const auto items = cursor.items();
  // The block counts as one item, although it holds three rows.
  ASSERT_EQ(items.size(), 1u);
  const auto& block = std::get<SettingsSectionView::CursorBlock>(items[0].content);
  ASSERT_EQ(block.sideBySide.size(), 2u);
  EXPECT_EQ(block.sideBySide[0].second, "cursor-style");
  EXPECT_EQ(block.sideBySide[0].first.layout(), SettingRow::Layout::stacked);
  EXPECT_EQ(block.sideBySide[1].second, "cursor-style-blink");
  ASSERT_EQ(block.below.size(), 1u);
  EXPECT_EQ(block.below[0].first.layout(), SettingRow::Layout::inline_);

  // Copied by value, because the vector of items is a temporary that ends with this statement.
  const auto alone =
      std::get<SettingsSectionView::CursorBlock>(view(section({"cursor-style"})).items()[0].content);
  EXPECT_EQ(alone.sideBySide.size(), 1u);
  EXPECT_TRUE(alone.below.empty());
}

TEST_F(SettingsSectionViewTest, ListRowsAreDividedExceptAfterTheLast) {
  EXPECT_EQ(shape(view(SettingsSections::specs(SettingsSection::keyboard)).items()),
            (Strings{"row:macos-option-as-alt", "divider:", "row:macos-auto-secure-input"}));
  EXPECT_EQ(shape(view(SettingsSections::specs(SettingsSection::scrollback)).items()),
            (Strings{"scrollback:scrollback-limit"}));
  EXPECT_EQ(shape(view(section({"window-theme", "theme"})).items()),
            (Strings{"automatic:window-theme", "divider:", "automatic:theme"}));
  // With no specs the list loop never runs, so the last spec's id is not asked for.
  auto empty = view(section({}, std::nullopt));
  EXPECT_TRUE(empty.items().empty());
  EXPECT_EQ(empty.title(), std::nullopt);
}

TEST_F(SettingsSectionViewTest, RowsFollowTheModel) {
  auto keyboard = view(SettingsSections::specs(SettingsSection::keyboard));
  // A copy, so that the row built before the write can be held against one built after it. The
  // write goes through another row, and the model carries the change across.
  const auto before = std::get<SettingRow>(keyboard.items()[0].content);
  std::get<SettingRow>(keyboard.items()[0].content).write("left");
  const auto after = std::get<SettingRow>(keyboard.items()[0].content);
  EXPECT_FALSE(before == after);
  EXPECT_EQ(after.currentValue(), "left");
  EXPECT_EQ(after, std::get<SettingRow>(keyboard.items()[0].content));
}

}  // namespace
}  // namespace orvane
