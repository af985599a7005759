// Building, presenting, dismissing and sizing the switcher, and giving the
// focus back to the pane it was opened from.
#include "OrvaneApp/goto/GoToController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToController_test_util.h"

namespace orvane::goto_test {
namespace {

using Lines = std::vector<std::string>;

// Asking for a scope that is not on offer falls back to All instead of showing an empty list. The
// bar then has four tabs, the fifth being text.
TEST(GoToController, WithoutATextSearchTheTextScopeIsNotOffered) {
  Switcher s(false);
  s.open(GoToScope::text);
  EXPECT_EQ(s.controller->scope(), GoToScope::all);
  EXPECT_EQ(s.controller->scopeBar().tab(GoToScope::text), nullptr);
  EXPECT_EQ(s.controller->scopeBar().tabs().size(), 4u);
  Switcher with;
  with.open(GoToScope::text);
  EXPECT_EQ(with.controller->scope(), GoToScope::text);
  EXPECT_NE(with.controller->scopeBar().tab(GoToScope::text), nullptr);
}

// Horizontally the panel is centred on the origin: 100 + (1000 - 720) / 2 = 240. Vertically, with
// y growing upwards, the top edge is 900 - 800 / 5 = 740 and the bottom 740 - 293 = 447. The third
// case would land at 300 - 100 - 293 = -93 and is held at 0; the fourth would start at 1640 and is
// held at 2000 - 720 = 1280.
TEST(GoToController, ThePanelSitsAFifthBelowTheOriginsTopAndStaysOnTheScreen) {
  struct Case {
    platform::Rect origin;
    std::optional<platform::Rect> screen;
    platform::Point panel;
  } cases[] = {
      // Panes scope: 4 rows, a list of 8 + 4 * 42 = 176, a panel 293 high.
      {platform::makeRect(100, 100, 1000, 800), std::nullopt, {240, 900 - 160 - 293}},
      {platform::makeRect(100, 100, 1000, 800), platform::makeRect(0, 0, 2000, 1200), {240, 447}},
      {platform::makeRect(100, -200, 1000, 500), platform::makeRect(0, 0, 2000, 1200), {240, 0}},
      {platform::makeRect(1500, 100, 1000, 800), platform::makeRect(0, 0, 2000, 1200), {1280, 447}},
  };
  for (const Case& c : cases) {
    Switcher s;
    // Screen and origin window are set before opening, because the panel is placed when it is
    // presented.
    s.host->screen = c.screen;
    // The window's frame in screen coordinates is its content rectangle.
    std::shared_ptr<TerminalWindow> window = window_test::makeWindow(c.origin);
    s.host->windows.push_back(window);
    s.window = window;
    s.open(GoToScope::panes);
    EXPECT_EQ(s.controller->panel().frame.size, (platform::Size{720, 293}));
    EXPECT_EQ(s.controller->panel().frame.origin, c.panel) << c.origin.origin.x << "," << c.origin.origin.y;
  }
}

// The panel's height is that of the list plus 117 for everything around it, with the list held
// between limits. An empty list still gets 64, which gives 181.
TEST(GoToController, TheHeightFollowsTheRowsBetweenAFloorAndACeiling) {
  Switcher empty;
  empty.open(GoToScope::panes, "nothing like it");
  EXPECT_EQ(empty.controller->panel().frame.size.height, 181);
  EXPECT_EQ(GoToController::chrome, 117);

  Switcher details;
  details.open(GoToScope::workspaces);
  details.controller->setDetailsShown(true);
  // Two workspaces need only 8 + 2 * 42 = 92, so the higher floor of 240 that applies while
  // details show decides the height.
  EXPECT_EQ(details.controller->panel().frame.size.height, 240 + 117);
  details.type("nothing like it");
  EXPECT_EQ(details.controller->panel().frame.size.height, 64 + 117) << "no row selected: the lower floor";

  Switcher many;
  // Twenty more panes need far more than the ceiling, which leaves the list 537 - 117 = 420.
  for (int i = 0; i < 20; ++i) {
    many.entries.emplace_back(
        GoToItem::Fields{.id = "extra-" + std::to_string(i), .kind = GoToItem::Kind::pane, .title = "extra"});
  }
  many.open(GoToScope::panes);
  EXPECT_EQ(many.controller->panel().frame.size.height, 537);

  Switcher mixed;
  mixed.open();
  // Three headers and two commands are 28 high, four panes and two workspaces 40, and each of the
  // 11 rows adds 2 of spacing. The list comes to 410, just under the ceiling, so this sum is not
  // cut.
  EXPECT_EQ(mixed.controller->panel().frame.size.height, 8 + 3 * 28 + 6 * 40 + 2 * 28 + 11 * 2 + 117);
}

// These are bare heights without the 2 of spacing that the list adds per row. Commands are as low
// as headers, while panes and text matches share the taller size.
TEST(GoToController, RowHeightsByKind) {
  using Row = GoToController::Row;
  struct Case {
    Row row;
    double height;
  } cases[] = {
      {{Row::Kind::header, "Panes", "", {}}, 28},
      {{Row::Kind::more, "3 more panes", "", {}}, 20},
      {{Row::Kind::item, "", "", GoToItem({.id = "c", .kind = GoToItem::Kind::command, .title = "c"})}, 28},
      {{Row::Kind::item, "", "", GoToItem({.id = "p", .kind = GoToItem::Kind::pane, .title = "p"})}, 40},
      {{Row::Kind::item, "", "", GoToItem({.id = "t", .kind = GoToItem::Kind::text, .title = "t"})}, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(GoToController::rowHeight(c.row), c.height);
}

// The request and what is shown are separate states. At 600 the request is remembered but has no
// effect, and a later resize to 700 brings the preview up without asking again.
TEST(GoToController, DetailsNeedAWidePanel) {
  Switcher s;
  s.open();
  s.controller->panel().frame.size.width = 600;
  s.controller->setDetailsShown(true);
  EXPECT_TRUE(s.controller->detailsRequested());
  EXPECT_FALSE(s.controller->isPreviewShown());
  s.controller->panel().frame.size.width = 700;
  s.controller->windowDidResize();
  EXPECT_TRUE(s.controller->isPreviewShown());
  EXPECT_EQ(s.controller->preview().titleText(), "pane A");
  EXPECT_TRUE(s.controller->preview().miniature().pane() == s.panes["A"]);
}

// The selections counter tells whether the origin was selected again: 1 after a restoring
// dismissal, 0 where the focus was left alone.
TEST(GoToController, DismissingRestoresTheOriginOnlyFromThePanelOrTheOrigin) {
  Switcher s;
  s.open();
  s.window->makeFirstResponder(nullptr);
  s.window->makeFirstResponder(s.panes["A"].get());
  s.controller->dismiss(true);
  EXPECT_EQ(platform::Window::keyWindow(), s.window.get());
  EXPECT_EQ(s.window->firstResponder(), s.panes["A"].get());
  EXPECT_EQ(s.one->selections, 1);

  Switcher nobody;
  nobody.open();
  // Another program took the keyboard.
  nobody.controller->panel().resignKeyWindow();
  ASSERT_EQ(platform::Window::keyWindow(), nullptr);
  nobody.controller->dismiss(true);
  EXPECT_EQ(platform::Window::keyWindow(), nullptr) << "no key window: the focus is not restored";
  EXPECT_EQ(nobody.one->selections, 0);
}

// The switcher closes when the focus moves elsewhere, and must not take it back: the new key
// window stays key and the origin is not selected again. Closing the panel itself is different,
// since the focus then returns to the origin window.
TEST(GoToController, AnotherKeyWindowOrDeactivationClosesWithoutRestoring) {
  Switcher s;
  s.open();
  platform::Window other({{0, 0}, {10, 10}});
  other.makeKeyAndOrderFront();
  s.controller->externalFocus(&s.controller->panel());
  EXPECT_TRUE(s.controller->isPresented()) << "the panel itself becoming key is no reason";
  s.controller->externalFocus(&other);
  EXPECT_FALSE(s.controller->isPresented());
  EXPECT_EQ(platform::Window::keyWindow(), &other);
  EXPECT_EQ(s.one->selections, 0);

  Switcher clicked;
  clicked.open();
  platform::Window elsewhere({{0, 0}, {10, 10}});
  elsewhere.makeKeyAndOrderFront();
  // The panel reacts from the main loop and not inside makeKeyAndOrderFront(), so the loop has to
  // run before the result can be checked.
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(clicked.controller->isPresented()) << "the panel notices by itself";
  EXPECT_EQ(platform::Window::keyWindow(), &elsewhere);

  Switcher inactive;
  inactive.open();
  inactive.controller->deactivated();
  EXPECT_FALSE(inactive.controller->isPresented());
  EXPECT_FALSE(inactive.controller->panel().isVisible());

  Switcher closing;
  closing.open();
  // Returning false refuses the real close, so the panel is hidden by the dismissal and can be
  // presented again.
  EXPECT_FALSE(closing.controller->panel().windowShouldClose()) << "the panel is only ordered out";
  EXPECT_FALSE(closing.controller->isPresented());
  EXPECT_EQ(platform::Window::keyWindow(), closing.window.get());
}

// While the switcher is open, a non-empty query replaces the text and an empty one leaves it as it
// is. That is why "zoom" survives the change to the panes scope.
TEST(GoToController, OpeningAgainSwitchesScopeAndQuery) {
  Switcher s;
  s.open();
  s.controller->focusSearch(GoToScope::commands, "zoom");
  EXPECT_EQ(s.controller->scope(), GoToScope::commands);
  EXPECT_EQ(s.layout(), (Lines{"  zoom-in", "  zoom-out"}));
  s.controller->focusSearch(GoToScope::panes, "");
  EXPECT_EQ(s.controller->search().text(), "zoom");
  EXPECT_EQ(s.controller->scope(), GoToScope::panes);
  EXPECT_EQ(s.controller->panel().firstResponder(), &s.controller->search());
}

// The token shows only while a single scope is chosen, and pressing it goes back to All. The
// search field must be first responder afterwards, so that typing can go on.
TEST(GoToController, TheScopeControlsReportPresses) {
  Switcher s;
  s.open(GoToScope::panes);
  s.controller->scopeBar().tab(GoToScope::commands)->accessibilityPerformPress();
  EXPECT_EQ(s.controller->scope(), GoToScope::commands);
  EXPECT_TRUE(s.controller->scopeBar().tab(GoToScope::commands)->isSelected());
  EXPECT_FALSE(s.controller->scopeToken().isHidden());
  s.controller->scopeToken().accessibilityPerformPress();
  EXPECT_EQ(s.controller->scope(), GoToScope::all);
  EXPECT_TRUE(s.controller->scopeToken().isHidden());
  EXPECT_EQ(s.controller->panel().firstResponder(), &s.controller->search());
}

}  // namespace
}  // namespace orvane::goto_test

namespace orvane::goto_test {
namespace {

// Frames are only current after layout(), hence the call after each change. In the content y grows
// downwards: the list ends at 80 + 184 = 264 and the status starts 7 below, at 271.
TEST(GoToController, TheContentPlacesTheListBesideThePreviewOnlyWhileDetailsShow) {
  Switcher s;
  s.open(GoToScope::panes);
  GoToContentView& content = s.controller->content();
  content.layout();
  // A panel 293 high: the list frame from 80 down to 7 above the status.
  EXPECT_EQ(content.listFrame->frame(), platform::makeRect(8, 80, 704, 184));
  EXPECT_EQ(content.status->frame(), platform::makeRect(16, 271, 688, 14));
  EXPECT_EQ(content.scopeBar->frame(), platform::makeRect(12, 48, 696, 24));
  EXPECT_TRUE(content.magnifier->isHidden());
  EXPECT_GT(content.search->frame().origin.x, 16) << "the scope token comes first";
  s.controller->setDetailsShown(true);
  content.layout();
  // From the right: a margin of 8, the preview of 280 and a gap of 8, then the list and the left
  // margin of 8. That leaves the list 416 wide, from 8 to 424, with the preview starting at 432.
  EXPECT_EQ(content.listFrame->frame().size.width, 720 - 8 - 280 - 8 - 8);
  EXPECT_EQ(content.previewFrame->frame().origin.x, 720 - 8 - 280);
  EXPECT_FALSE(content.previewFrame->isHidden());
}

// The first header is 28 high plus 2 of spacing, so row 1 spans 30 to 70, row 2 starts at 72 and
// row 3 at 114. A press at 71 hits no row, 80 falls on the disabled pane B and 125 on pane P.
TEST(GoToController, TheListStacksTheRowsAndAPressSelectsOnlyWhatCanBeChosen) {
  Switcher s;
  s.entries[1].enabled = false;  // pane B
  s.open();
  GoToListView& list = s.controller->list();
  ASSERT_EQ(list.cells().size(), s.controller->rows().size());
  EXPECT_EQ(list.rowRect(1), platform::makeRect(0, 30, list.bounds().size.width, 40));
  EXPECT_EQ(list.row({5, 75}), 2u);
  EXPECT_EQ(list.row({5, 71}), std::nullopt) << "between rows";
  s.controller->panel().displayIfNeeded();
  // Mouse events carry window coordinates, so points chosen in the list are converted before they
  // are sent.
  const platform::Point inWindow = list.convertPointTo({5, 80}, nullptr);
  list.mouseDown({inWindow});
  EXPECT_EQ(s.selectedID(), "pane-A") << "the disabled row B stays unselected";
  const platform::Point third = list.convertPointTo({5, 125}, nullptr);
  list.mouseDown({third});
  EXPECT_EQ(s.selectedID(), "pane-P");
  EXPECT_EQ(list.selected(), 3u);
  platform::MouseEvent twice{third};
  // A double click carries out the selected row's action as well as selecting it: the switcher
  // closes and the host is called once for pane P.
  twice.clickCount = 2;
  list.mouseDown(twice);
  EXPECT_FALSE(s.controller->isPresented());
  EXPECT_EQ(s.host->calls, std::vector<std::string>{"pane P"});
}

}  // namespace
}  // namespace orvane::goto_test
