/*
 * Checks which items each kind of pane gets, when keys are shown, and how the settings table feeds
 * both. Most cases call section() with a stub or empty lookup; the last goes through the whole
 * path from table to context menu entry.
 */
#include "OrvaneApp/ui/PaneMenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {
namespace {

using MenuKind = PaneMenu::Kind;

// Returns ordinary items first, then separators: a list of six with one separator gives {5, 1}.
std::pair<long, long> counts(const std::vector<PaneMenu::Item>& items) {
  long separators = std::ranges::count_if(items, &PaneMenu::Item::separator);
  return {static_cast<long>(items.size()) - separators, separators};
}

TEST(PaneMenuTest, SectionsByKind) {
  // A custom title adds the reset item, which is the difference between 5 here and 4 below.
  EXPECT_EQ(counts(PaneMenu::section(MenuKind::terminal, true, {})), (std::pair<long, long>{5, 1}));
  EXPECT_EQ(counts(PaneMenu::section(MenuKind::terminal, false, {})), (std::pair<long, long>{4, 1}));
  EXPECT_EQ(counts(PaneMenu::section(MenuKind::preview, false, {})), (std::pair<long, long>{6, 2}));
  auto none = PaneMenu::section(MenuKind::other, true, {});
  EXPECT_TRUE(none.empty());
  std::vector<PaneMenu::Item> menu = {PaneMenu::section(MenuKind::preview, false, {}).front()};
  // Adding an empty section must leave the one item already in the menu alone.
  PaneMenu::add(none, menu);
  EXPECT_EQ(menu.size(), 1u);
  EXPECT_EQ(PaneMenu::section(MenuKind::terminal, false, {}).front().title, "Set Title\u2026");
}

TEST(PaneMenuTest, ShortcutsAreShownOnlyWhenBound) {
  // An empty lookup function is allowed and simply leaves the keys blank.
  for (const auto& item : PaneMenu::section(MenuKind::terminal, true, {})) EXPECT_EQ(item.keyEquivalent, "");
  auto items =
      PaneMenu::section(MenuKind::terminal, true, [](std::string_view action) -> std::optional<std::string> {
        if (action == "terminal-close") return "super+w";
        return std::nullopt;
      });
  EXPECT_EQ(items.back().keyEquivalent, "super+w");
  EXPECT_EQ(items.front().keyEquivalent, "");
}

TEST(PaneMenuTest, TheLiveTableGivesTheChordsAndTheItemsShowThemAsKeys) {
  int asked = 0;
  const PaneMenu::Chords chords = PaneMenu::chords([&asked] {
    ++asked;
    return ShortcutSettings();
  });
  const std::optional<std::string> close = chords("terminal-close");
  ASSERT_TRUE(close.has_value());
  EXPECT_EQ(chords("closeTerminal"), close) << "the case name finds the same action";
  EXPECT_EQ(chords("no-such-action"), std::nullopt);
  // Three questions were asked but the table was read twice, since the unknown action is turned
  // away before the read.
  EXPECT_EQ(asked, 2) << "the table is read at each question";

  // An empty callback is enough, as no item is run here.
  const auto items = PaneMenu::contextItems(PaneMenu::section(MenuKind::terminal, false, chords), {});
  const auto shown = ContextMenu::shortcut(*close);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(items.back().title, "Close Terminal");
  // The entry must show the same key and modifiers that the chord text converts to on its own.
  EXPECT_EQ(items.back().keyEquivalent, shown->key);
  EXPECT_EQ(items.back().keyModifiers, shown->modifierFlags);
  EXPECT_TRUE(items[items.size() - 2].isSeparator());
}

}  // namespace
}  // namespace orvane
