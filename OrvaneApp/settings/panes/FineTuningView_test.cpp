/*
 * Checks when the text-options block opens and closes, what it lists and how its summary reads.
 * Each test works on a fresh model, defaults store and navigation from the fixture, and a block
 * holds references to the model and navigation. Searches are simulated by activating a target in
 * the navigation and then telling the block that it appeared or was redrawn; the block notices
 * nothing until one of those calls. Two blocks made in one test share the saved state but not the
 * search state.
 */
#include "OrvaneApp/settings/panes/FineTuningView.h"

#include <gtest/gtest.h>

#include <numbers>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {
namespace {

struct FineTuningViewTest : ::testing::Test {
  TestDefaults defaults;
  // Built from the defaults store above it, so the two members must stay in this order.
  SettingsModel model{*defaults, {}};
  SettingsNavigation navigation{SettingsDestination::textAndCursor};

  std::vector<SettingSpec> rendering(std::initializer_list<std::string_view> keys) {
    std::vector<SettingSpec> out;
    // The spec pointer is dereferenced unchecked, so the keys passed here must be known settings.
    for (auto key : keys) out.push_back(*SettingSpec::find(key));
    return out;
  }
  // Returns a new block each time, which lets a test stand in for a window that was closed and
  // opened again.
  FineTuningView view() {
    return FineTuningView(model, rendering({"alpha-blending", "minimum-contrast"}), navigation);
  }
  static SettingsTarget target(std::string id, SettingsSection section) {
    return {std::move(id), "T", section};
  }
};

TEST_F(FineTuningViewTest, StartsClosedAndRemembersAClick) {
  auto block = view();
  block.appear();
  auto header = block.header();
  EXPECT_FALSE(block.expanded());
  EXPECT_EQ(header.title, "More text options");
  EXPECT_EQ(header.summary, "Automatic");
  EXPECT_EQ(header.chevronRotation, 0);
  EXPECT_EQ(header.accessibilityHint, "Expand");
  EXPECT_EQ(header.target, "section-textOptions");
  EXPECT_TRUE(block.items().empty());

  // The block was closed, so the click saves the flag as true, and a second block then finds it
  // through the shared defaults.
  block.click();
  EXPECT_TRUE(defaults->boolean(FineTuningView::expandedKey));
  auto again = view();  // the window closed and opened again
  again.appear();
  EXPECT_TRUE(again.expanded());
  EXPECT_DOUBLE_EQ(again.header().chevronRotation, std::numbers::pi / 2);
  EXPECT_EQ(again.header().accessibilityHint, "Collapse");
}

TEST_F(FineTuningViewTest, ASearchRevealOpensItWithoutRememberingIt) {
  auto block = view();
  block.appear();
  // Activating the target does not open the block by itself; the redraw call below picks up the
  // new reveal.
  navigation.activate(target("alpha-blending", SettingsSection::textOptions), false);
  block.revealMayHaveChanged();
  EXPECT_TRUE(block.expanded());
  EXPECT_FALSE(defaults->boolean(FineTuningView::expandedKey));

  // A reveal in another section is also a new reveal, and as it is not about text options it takes
  // the expansion away.
  navigation.activate(target("cursor-style", SettingsSection::cursor), false);
  block.revealMayHaveChanged();
  EXPECT_FALSE(block.expanded());

  navigation.activate(target("alpha-blending", SettingsSection::textOptions), false);
  block.revealMayHaveChanged();
  // Selecting a destination by hand ends the search expansion too, although no new target was
  // activated.
  navigation.select(SettingsDestination::textAndCursor);
  block.revealMayHaveChanged();
  EXPECT_FALSE(block.expanded());

  // A block made after the search takes the reveal when it appears.
  navigation.activate(target("minimum-contrast", SettingsSection::textOptions), false);
  auto later = view();
  later.appear();
  EXPECT_TRUE(later.expanded());
}

TEST_F(FineTuningViewTest, OneClickClosesWhateverOpenedIt) {
  auto block = view();
  navigation.activate(target("alpha-blending", SettingsSection::textOptions), false);
  block.appear();
  // Here the search alone had opened the block. The click has to close it and leave the saved flag
  // false, not toggle that flag to true.
  block.click();
  EXPECT_FALSE(block.expanded());
  EXPECT_FALSE(defaults->boolean(FineTuningView::expandedKey));

  // Now both flags are set when the click comes. If it cleared just one of them, the block would
  // stay open.
  defaults->set(FineTuningView::expandedKey, true);
  navigation.activate(target("minimum-contrast", SettingsSection::textOptions), false);
  block.revealMayHaveChanged();
  block.click();
  EXPECT_FALSE(block.expanded());
  EXPECT_FALSE(defaults->boolean(FineTuningView::expandedKey));
}

TEST_F(FineTuningViewTest, OpenBlockListsTextThenRenderingRows) {
  defaults->set(FineTuningView::expandedKey, true);
  auto block = view();
  // The saved flag alone opens the block, so the list is complete without a call to appear().
  const auto items = block.items();
  // Two headings, the typography pane, two rows and the divider between them make six.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(std::get<FineTuningView::Heading>(items[0]).text, "Text");
  EXPECT_TRUE(std::holds_alternative<FineTuningView::TypographyPane>(items[1]));
  EXPECT_EQ(std::get<FineTuningView::Heading>(items[2]).text, "Rendering");
  EXPECT_EQ(std::get<FineTuningView::Row>(items[3]).target, "alpha-blending");
  EXPECT_TRUE(std::holds_alternative<FineTuningView::Divider>(items[4]));
  EXPECT_EQ(std::get<FineTuningView::Row>(items[5]).target, "minimum-contrast");

  // With one spec there is no divider: 2 headings + 1 pane + 1 row = 4. With none, the "Rendering"
  // heading still ends the list, which leaves three.
  EXPECT_EQ(FineTuningView(model, rendering({"alpha-blending"}), navigation).items().size(), 4u);
  const auto empty = FineTuningView(model, {}, navigation).items();
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(std::get<FineTuningView::Heading>(empty.back()).text, "Rendering");
}

TEST_F(FineTuningViewTest, SummaryNamesUpToThreeChanges) {
  model.setValue("linear", "alpha-blending");
  EXPECT_EQ(FineTuningView::summary(model), "Text blending Linear");
  model.setLigatures(true);
  model.setValue("2", "minimum-contrast");
  // Ligatures come before text blending although they were changed later: the summary has its own
  // fixed order.
  EXPECT_EQ(FineTuningView::summary(model), "Ligatures off · Text blending Linear · Minimum contrast 2");
  // The fourth change tips the summary from phrases to a count.
  model.setValue("10%", "adjust-cell-height");
  EXPECT_EQ(FineTuningView::summary(model), "4 changes");
}

}  // namespace
}  // namespace orvane
