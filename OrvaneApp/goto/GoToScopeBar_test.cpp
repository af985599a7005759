// The scope tabs and the scope token: their texts, highlight, hover and
// presses.
#include "OrvaneApp/goto/GoToScopeBar.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

// Each prefixed scope takes its three texts from the table's title and prefix; `all` has no prefix
// and takes the constructor's other branch.
TEST(GoToScopeBar, TabsReadAsTheScopeTableSays) {
  struct Case {
    GoToScope scope;
    const char* label;
    const char* accessibility;
    const char* toolTip;
  } cases[] = {
      {GoToScope::all, "All", "All", "Search everything"},
      {GoToScope::panes, "@ Panes", "Panes, prefix @", "Type @ first to search panes"},
      {GoToScope::workspaces, "# Workspaces", "Workspaces, prefix #", "Type # first to search workspaces"},
      {GoToScope::commands, "> Commands", "Commands, prefix >", "Type > first to search commands"},
      {GoToScope::text, "/ Text", "Text, prefix /", "Type / first to search text"},
  };
  for (const Case& c : cases) {
    const GoToScopeTab tab(c.scope);
    EXPECT_EQ(tab.label().plain(), c.label);
    EXPECT_EQ(tab.accessibilityLabel(), c.accessibility);
    EXPECT_EQ(tab.toolTip(), c.toolTip);
  }
}

TEST(GoToScopeBar, SettingScopesReplacesTheTabsAndSelectedHighlightsOne) {
  // The bar has to be made as a shared_ptr, because `setScopes` calls `shared_from_this` for each
  // tab.
  auto bar = std::make_shared<GoToScopeBar>();
  bar->setScopes({});
  EXPECT_TRUE(bar->tabs().empty());
  bar->setScopes({GoToScope::all, GoToScope::panes});
  bar->setScopes({GoToScope::all, GoToScope::panes, GoToScope::commands});
  EXPECT_EQ(bar->tabs().size(), 3u);
  // Had the first two tabs stayed in the view tree, there would be five subviews here.
  EXPECT_EQ(bar->subviews().size(), 3u);
  // Nothing has been selected yet: the bar starts out with `all`.
  EXPECT_TRUE(bar->tab(GoToScope::all)->isSelected());
  bar->setSelected(GoToScope::commands);
  EXPECT_FALSE(bar->tab(GoToScope::all)->isSelected());
  EXPECT_TRUE(bar->tab(GoToScope::commands)->accessibilityValue());
  // Run 1 is the title and run 0 the prefix. Selection changes the weight of the title only, but
  // the colour of both.
  EXPECT_EQ(bar->tab(GoToScope::commands)->label().runs[1].font.weight, GoToText::Weight::semibold);
  EXPECT_EQ(bar->tab(GoToScope::commands)->label().runs[0].colour, GoToText::Colour::label);
  // None of the three tabs has this scope, so the old highlight goes and no new one appears.
  bar->setSelected(GoToScope::text);
  for (const auto& tab : bar->tabs()) EXPECT_FALSE(tab->isSelected());
  EXPECT_EQ(bar->tab(GoToScope::panes)->label().runs[1].colour, GoToText::Colour::secondary);
}

TEST(GoToScopeBar, AReleaseOverTheTabPressesItAndTheBarReportsTheScope) {
  platform::Window window({{0, 0}, {400, 100}});
  auto root = std::make_shared<platform::View>(platform::makeRect(0, 0, 400, 100));
  // `mouseUp` converts from window coordinates, so the tab needs a window and a chain of parents
  // up to it.
  window.setContentView(root);
  auto bar = std::make_shared<GoToScopeBar>();
  root->addSubview(bar);
  bar->setFrame(platform::makeRect(0, 0, 400, 24));
  bar->setScopes({GoToScope::all, GoToScope::panes});
  std::vector<GoToScope> chosen;
  bar->onSelect = [&](GoToScope scope) { chosen.push_back(scope); };
  GoToScopeTab& tab = *bar->tabs()[1];
  // A fixed frame makes the test independent of measured text. Window x = 70 becomes 20 in the
  // tab, which is inside; 200 becomes 150, beyond its width of 60.
  tab.setFrame(platform::makeRect(50, 0, 60, 24));
  platform::MouseEvent inside{{70, 10}};
  platform::MouseEvent outside{{200, 10}};
  tab.mouseDown(inside);
  tab.mouseUp(outside);
  EXPECT_TRUE(chosen.empty()) << "released outside: nothing";
  // No second `mouseDown` is needed, since it does nothing and the release alone decides.
  tab.mouseUp(inside);
  EXPECT_TRUE(tab.accessibilityPerformPress());
  // One report comes from the release inside and one from the accessibility press.
  EXPECT_EQ(chosen, (std::vector<GoToScope>{GoToScope::panes, GoToScope::panes}));
  EXPECT_FALSE(tab.isSelected()) << "the controller moves the highlight";
}

TEST(GoToScopeBar, SelectedTabsShowTheUnderlineAndHoverOnlyOtherwise) {
  GoToScopeTab tab(GoToScope::panes);
  tab.setFrame(platform::makeRect(0, 0, 80, 24));
  EXPECT_EQ(tab.drawing(), std::nullopt);
  tab.mouseEntered({});
  ASSERT_TRUE(tab.drawing());
  // The hover fill covers the whole bounds, unlike the underline checked below.
  EXPECT_EQ(tab.drawing()->rect, platform::makeRect(0, 0, 80, 24));
  EXPECT_EQ(tab.drawing()->alpha, 0.05);
  tab.setSelected(true);
  // The pointer is still over the tab, so this also shows that selection takes precedence. The
  // width is 80 - 2 * 9 = 62.
  EXPECT_EQ(tab.drawing()->rect, platform::makeRect(9, 0, 62, 2));
  EXPECT_EQ(tab.drawing()->colour, GoToText::Colour::accent);
  tab.mouseExited({});
  EXPECT_FALSE(tab.isHovered());
}

TEST(GoToScopeToken, TheTokenNamesEveryScopeButAll) {
  GoToScopeToken token;
  EXPECT_TRUE(token.isHidden());
  token.show(GoToScope::panes);
  EXPECT_FALSE(token.isHidden());
  EXPECT_EQ(token.text(), "@ Panes");
  EXPECT_EQ(token.accessibilityLabel(), "Searching panes");
  EXPECT_EQ(token.label().runs[0].font.weight, GoToText::Weight::bold);
  token.show(GoToScope::all);
  EXPECT_TRUE(token.isHidden());
  int presses = 0;
  token.onPress = [&] { ++presses; };
  // The token is hidden by now, but the accessibility press does not look at that and still calls
  // `onPress`.
  EXPECT_TRUE(token.accessibilityPerformPress());
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace orvane
