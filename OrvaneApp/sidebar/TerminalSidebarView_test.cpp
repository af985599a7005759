/*
 * Drives the sidebar list through a fake host: a test edits the host's workspaces, calls
 * refresh(), and then reads back rows, cells, heights and menus. Cells carry counters of how often
 * they were configured, so a test can tell a kept row from a rebuilt one by its address and its
 * count. Time is moved by hand, with a media clock for the row animations and a dispatch clock for
 * the process poll. Tests that put the list in a window take it out again at the end, because the
 * window is a local and the list belongs to the fixture.
 */
#include "OrvaneApp/sidebar/TerminalSidebarView.h"

#include <gtest/gtest.h>

#include <map>

#include "OrvaneApp/sidebar/TerminalCellView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView_test_util.h"
#include "OrvaneApp/sidebar/WorkspaceHeaderCell.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::terminal_sidebar_test {
namespace {

using TerminalSidebarViewTest = Fixture;

TEST_F(TerminalSidebarViewTest, NoWorkspacesEmptiesTheTable) {
  addWorkspace({terminal("a")});
  refresh();
  EXPECT_EQ(list->table().numberOfRows(), 2);
  // The empty update goes straight to the list, not through refresh(). With no workspace left
  // there is no host to reach either, the case in which pollTick() returns early.
  list->update({}, 0);
  EXPECT_EQ(list->host(), nullptr);
  EXPECT_EQ(list->table().numberOfRows(), 0);
}

TEST_F(TerminalSidebarViewTest, RowsFollowWorkspacesAndCollapse) {
  auto a = terminal("a");
  auto b = terminal("b");
  auto p = pane(TerminalSidebarPane::Kind::preview, "page");
  addWorkspace({a, b});
  addWorkspace({p}, "Docs", true);
  addWorkspace({}, "Empty");
  refresh();
  // Rows are numbered across workspaces: 0 is the first header, 1 and 2 its panes, 3 the collapsed
  // "Docs", 4 the header of "Empty".
  EXPECT_EQ(titles(), (std::vector<std::string>{"Workspace 1", "a", "b", "Docs", "Empty"}));
  EXPECT_TRUE(list->isGroupRow(0));
  EXPECT_FALSE(list->isLastInWorkspace(1));
  EXPECT_TRUE(list->isLastInWorkspace(2));
  EXPECT_EQ(list->heightOfRow(4), 44);
  // A header with no pane row under it has to draw the entire card by itself.
  EXPECT_EQ(dynamic_cast<SidebarHeaderRowView&>(*list->table().rowView(4)).cardSegment(), CardSegment::whole);
  // The last pane row of a workspace is taller by the card's bottom edge. Row 1 is not last, so it
  // gets no such extra.
  EXPECT_EQ(list->heightOfRow(2), 40 + WorkspaceCard::bottomExtra);
  EXPECT_EQ(list->lastRow(host->workspaces[0]), 2);
  // A workspace without panes ends at its own header, so a caller gets a valid row here too.
  EXPECT_EQ(list->lastRow(host->workspaces[2]), 4);
  EXPECT_EQ(list->row(*b), 2);
  // A pane in a collapsed workspace belongs to the list but has no row, which is reported as -1.
  EXPECT_EQ(list->row(*p), -1);
  EXPECT_EQ(list->terminal(7), nullptr);
  const auto summaries = list->workspaceSummaries();
  ASSERT_EQ(summaries.size(), 3u);
  EXPECT_EQ(summaries[1].panes.size(), 1u);  // collapsed, still listed for the rail
  EXPECT_FALSE(summaries[1].expanded);
}

// As the display pass sees it: a hidden view is never drawn.
bool anyNeedsDisplay(const View& view) {
  // This check comes first, so a flag left set on a hidden view, or on anything below it, does not
  // count as pending drawing.
  if (view.isHidden()) return false;
  if (view.needsDisplay()) return true;
  for (const auto& child : view.subviews())
    if (anyNeedsDisplay(*child)) return true;
  return false;
}

TEST_F(TerminalSidebarViewTest, UnchangedUpdateTouchesNoRow) {
  auto a = terminal("a");
  addWorkspace({a, terminal("b")});
  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.contentView()->addSubview(list);
  refresh();
  // Drawing once clears the flags of the first layout. Any flag found at the end was therefore set
  // by the second refresh().
  window.displayIfNeeded();
  auto* header = &cell(0);
  auto* row = &cell(1);
  const int configures = row->configures;
  refresh();
  // Same addresses mean that the cells were kept; the counts below show that they were not filled
  // again either.
  EXPECT_EQ(&cell(0), header);
  EXPECT_EQ(&cell(1), row);
  EXPECT_EQ(row->configures, configures);
  EXPECT_EQ(header->configures, 1);
  EXPECT_FALSE(anyNeedsDisplay(*list)) << "the poll's unchanged update redraws nothing";
}

TEST_F(TerminalSidebarViewTest, ChangedRowsAreReconfiguredAndAgesUpdatedInPlace) {
  auto a = terminal("a");
  auto b = terminal("b");
  a->content.lines = {StatusLine::notification({"n", "", {}})};
  // The age is held apart from its line, so it can change while the line stays equal.
  a->content.ages = {"1m"};
  addWorkspace({a, b});
  refresh();
  auto* rowA = &cell(1);
  auto* rowB = &cell(2);
  const int configuresA = rowA->configures;

  a->content.ages = {"2m"};
  refresh();
  EXPECT_EQ(&cell(1), rowA);
  EXPECT_EQ(rowA->configures, configuresA);
  // An age that goes from "1m" to "2m" takes the cheap path: the text is replaced in the existing
  // cell and the configure count stays put.
  EXPECT_EQ(rowA->ageUpdates, 1);

  b->content.detail = "changed";
  refresh();
  EXPECT_EQ(&cell(2), rowB);
  // One configure when the row first appeared and one for the new detail. The neighbour's count
  // must not move with it.
  EXPECT_EQ(rowB->configures, 2);
  EXPECT_EQ(rowA->configures, configuresA);
}

TEST_F(TerminalSidebarViewTest, RenamingReloadsOnlyThatHeader) {
  addWorkspace({terminal("a")});
  addWorkspace({terminal("b")}, "Two");
  refresh();
  auto* first = &cell(0);
  auto* second = &cell(2);
  auto* rowA = &cell(1);
  host->workspaces[0]->title = "Renamed";
  refresh();
  EXPECT_EQ(cell(0).title, "Renamed");
  // The header may be refilled in place or replaced by a fresh cell. In place, its own count
  // reaches 2; a fresh cell starts over at 1 and the added 1 makes up for it.
  EXPECT_GE(cell(0).configures + (first == &cell(0) ? 0 : 1), 2);
  EXPECT_EQ(&cell(2), second);
  EXPECT_EQ(second->configures, 1);
  EXPECT_EQ(&cell(1), rowA);
}

TEST_F(TerminalSidebarViewTest, SelectionChangeReloadsOldAndNewHeaders) {
  addWorkspace({terminal("a")});
  addWorkspace({terminal("b")});
  addWorkspace({terminal("c")});
  refresh();
  const int before[] = {cell(0).configures, cell(2).configures, cell(4).configures};
  host->selected = 1;
  refresh();
  int total = 0;
  for (int r : {0, 2, 4}) total += cell(r).configures;
  // The third header's count is checked to be unchanged, so the 2 extra configures belong to rows
  // 0 and 2, the headers that lost and gained the selection.
  EXPECT_EQ(total, before[0] + before[1] + before[2] + 2);
  EXPECT_EQ(cell(4).configures, before[2]);
}

// Frames drawn by hand on a clock advanced by hand.
struct TerminalSidebarMotionTest : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    platform::MediaClock::install(clock);
  }
  // The clock is installed globally, so it is removed here to keep later tests off it.
  void TearDown() override { platform::MediaClock::install(nullptr); }
  // The argument is a step from the previous frame, not a point in time: frameAt(0) draws again at
  // the same moment, and successive steps add up.
  void frameAt(double seconds) {
    clock->advance(seconds);
    list->table().draw(list->table().bounds());
    list->table().presentMotion();
  }
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
};

// Collapsing fades the pane rows out as they slide up under the header,
// expanding fades them in as they slide down; the desktop's wish for less
// motion shows both at once.
TEST_F(TerminalSidebarMotionTest, CollapsingAndExpandingAnimateTheRowsUnlessMotionIsReduced) {
  auto w = addWorkspace({terminal("a"), terminal("a2"), terminal("b")});
  refresh();
  TerminalSidebarTable& table = list->table();
  // The row leaves the table's rows on collapse while its view is still fading. Holding the view
  // keeps it readable, since rowView(2) no longer refers to it.
  const std::shared_ptr<View> second = table.rowView(2);
  const double top = second->frame().minY();

  host->setCollapsed(true, w);
  // The row count changes at once and only the views lag behind, so code that asks for rows never
  // sees the ones fading out.
  EXPECT_EQ(table.numberOfRows(), 1);
  EXPECT_EQ(list->workspaceSummaries()[0].panes.size(), 3u);
  frameAt(0);
  ASSERT_EQ(table.subviews().size(), 4u) << "the removed rows are still shown";
  EXPECT_EQ(second->alphaValue(), 1);
  frameAt(TerminalSidebarTable::animationDuration / 2);
  // The bounds are wide on purpose: halfway through, the row must be partly faded, but no
  // particular easing curve is required.
  EXPECT_GT(second->alphaValue(), 0.2);
  EXPECT_LT(second->alphaValue(), 0.8);
  EXPECT_LT(second->frame().minY(), top - 5) << "the row slides up";
  EXPECT_TRUE(table.isAnimating());
  // Half a duration has passed already, so this frame lies at one and a half, well past the end.
  // The three faded views must be gone by then, leaving the header.
  frameAt(TerminalSidebarTable::animationDuration);
  EXPECT_EQ(table.subviews().size(), 1u);
  EXPECT_FALSE(table.isAnimating());

  list->reducesMotion = [] { return true; };
  host->setCollapsed(false, w);
  EXPECT_EQ(table.numberOfRows(), 4);
  EXPECT_FALSE(table.isAnimating());
  frameAt(0);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(table.rowView(r)->alphaValue(), 1) << r;
  EXPECT_EQ(table.rowView(2)->frame().minY(), top);
  host->setCollapsed(true, w);
  EXPECT_EQ(table.subviews().size(), 1u) << "removed at once";

  // With no hook set, motion is allowed again. The collapse just before ran without animation, so
  // this expansion starts with no leftover views.
  list->reducesMotion = nullptr;
  host->setCollapsed(false, w);
  // However late the first frame after the change, it shows its start.
  frameAt(0.1);
  EXPECT_EQ(table.rowView(2)->alphaValue(), 0);
  EXPECT_LT(table.rowView(2)->frame().minY(), top) << "the row slides down into place";
  frameAt(TerminalSidebarTable::animationDuration / 2);
  EXPECT_GT(table.rowView(2)->alphaValue(), 0.2);
  EXPECT_LT(table.rowView(2)->alphaValue(), 0.8);
  frameAt(TerminalSidebarTable::animationDuration);
  EXPECT_EQ(table.rowView(2)->alphaValue(), 1);
  EXPECT_EQ(table.rowView(2)->frame().minY(), top);
  EXPECT_FALSE(table.isAnimating());
}

// The rows below a removed block move up from where they stood, and a
// change while they move takes them on from where they are shown.
TEST_F(TerminalSidebarMotionTest, RowsBelowAChangeMoveFromWhereTheyAreShown) {
  auto w = addWorkspace({terminal("a"), terminal("b")});
  addWorkspace({terminal("c")}, "Below");
  refresh();
  TerminalSidebarTable& table = list->table();
  // The view is held rather than looked up again because its row number changes: "Below" is row 3
  // while the first workspace is expanded and row 1 once it is collapsed.
  const std::shared_ptr<View> header = table.rowView(3);
  const double low = header->frame().minY();

  host->setCollapsed(true, w);
  // The table's geometry already gives the final place, while the view still stands at the old
  // one. The two values bound the movement checked below.
  const double high = table.rectOfRow(1).minY();
  ASSERT_LT(high, low);
  frameAt(0);
  EXPECT_EQ(header->frame().minY(), low);
  frameAt(TerminalSidebarTable::animationDuration / 2);
  const double between = header->frame().minY();
  EXPECT_GT(between, high + 5);
  EXPECT_LT(between, low - 5);
  // The collapsed content is shorter, but the table must keep its height while the header travels.
  // 44 is the height of a header row, so this covers the header at its starting place.
  EXPECT_GE(table.frame().size.height, low + 44) << "the moving header is not cut off";

  host->setCollapsed(false, w);
  frameAt(0);
  EXPECT_NEAR(header->frame().minY(), between, 0.5) << "it turns back from where it is";
  frameAt(TerminalSidebarTable::animationDuration);
  EXPECT_EQ(header->frame().minY(), low);
  EXPECT_FALSE(table.isAnimating());
}

TEST_F(TerminalSidebarViewTest, StructuralChangeReloadsWholeAndKeepsScroll) {
  for (int i = 0; i < 6; ++i)
    addWorkspace({terminal("t" + std::to_string(i)), terminal("u" + std::to_string(i))});
  refresh();
  list->scrollTo(100);
  host->workspaces.erase(host->workspaces.begin() + 3);
  refresh();
  // Six workspaces of one header and two panes give 18 rows; dropping one workspace takes away 3.
  EXPECT_EQ(list->table().numberOfRows(), 15);
  EXPECT_EQ(list->visibleRect().origin.y, 100);
}

TEST_F(TerminalSidebarViewTest, HeadingClipUnderPinnedHeader) {
  for (int i = 0; i < 4; ++i) addWorkspace({terminal("a"), terminal("b"), terminal("c")});
  // A low viewport leaves enough content below it to scroll the second and third headers to the
  // top.
  list->setFrame(platform::makeRect(0, 0, 260, 200));
  list->resizeSubviewsWithOldSize({});
  refresh();
  EXPECT_FALSE(list->headingMask());
  const double secondHeader = list->table().rectOfRow(4).minY();
  // Less than half a point past the header's top does not yet count as pinned, so no mask appears.
  list->scrollTo(secondHeader + 0.4);
  EXPECT_FALSE(list->headingMask());
  list->scrollTo(secondHeader + 30);
  ASSERT_TRUE(list->headingMask());
  EXPECT_EQ(list->headingMask()->minY(), 46);  // the header's rectangle, spacing included
  EXPECT_TRUE(list->table().isFloating(4));

  const double thirdHeader = list->table().rectOfRow(8).minY();
  // The third header now stands 10 below the visible top, closer than the 46 the pinned header
  // takes up. It pushes that header upwards, and the mask's edge follows to 10.
  list->scrollTo(thirdHeader - 10);
  ASSERT_TRUE(list->headingMask());
  EXPECT_DOUBLE_EQ(list->headingMask()->minY(), 10);
}

TEST_F(TerminalSidebarViewTest, RevealWorkspaceStatusPicksTheMostUrgentPane) {
  auto quiet = terminal("quiet");
  auto blocked = terminal("blocked");
  auto failed = pane(TerminalSidebarPane::Kind::preview, "page");
  failed->content.workspaceStatus.hasError = true;
  auto w = addWorkspace({quiet, failed}, "W", true);
  refresh();
  std::vector<View*> selected;
  // Both callbacks fill one list, so the checks also prove that just one pane is selected,
  // whichever kind it is.
  list->onSelectTerminal = [&](View& v) { selected.push_back(&v); };
  list->onSelectPreview = [&](View& v) { selected.push_back(&v); };
  list->revealWorkspaceStatus(w);
  EXPECT_FALSE(w->sidebarCollapsed);
  // The quiet pane comes first in both workspaces, so picking by position would fail. Here the
  // error wins, below the request for input.
  EXPECT_EQ(selected, (std::vector<View*>{failed.get()}));

  blocked->content.workspaceStatus.needsInput = true;
  auto w2 = addWorkspace({quiet, blocked}, "W2", true);
  selected.clear();
  list->revealWorkspaceStatus(w2);
  EXPECT_EQ(selected, (std::vector<View*>{blocked.get()}));
}

TEST_F(TerminalSidebarViewTest, ClicksAndMenus) {
  auto a = terminal("a");
  auto p = pane(TerminalSidebarPane::Kind::preview, "page");
  auto w = addWorkspace({a, p});
  refresh();
  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.setContentView(list);
  list->setFrame(platform::makeRect(0, 0, 260, 400));
  list->resizeSubviewsWithOldSize({});
  window.displayIfNeeded();

  std::vector<PaneMenu::Item> shown;
  std::function<void()> closeMenu;
  // Stands in for the real menu and keeps the closing callback, so the test decides how long the
  // menu stays open.
  list->popUpMenu = [&](const std::vector<PaneMenu::Item>& items, const platform::MouseEvent&,
                        std::function<void()> closed) {
    shown = items;
    closeMenu = std::move(closed);
  };
  const auto isTarget = [&] {
    return dynamic_cast<SidebarRowView&>(*list->table().rowView(1)).isContextMenuTarget();
  };
  std::string shownItems;
  list->popUpItems = [&](const ContextMenu::Items& items, const platform::MouseEvent&) {
    shownItems = items.front().title;
  };
  const auto at = [&](int row) {
    const auto rect = list->table().rectOfRow(row);
    platform::MouseEvent e;
    // The point lies 10 below the row's top and halfway across the 260 wide list, converted to
    // window coordinates as a real event carries them.
    e.locationInWindow = list->table().convertPointTo({130, rect.minY() + 10}, nullptr);
    return e;
  };
  list->tableContextMenu(at(1));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Clear Activity");
  EXPECT_EQ(shown[0].toolTip, "Remove finished entries and notifications. Keep running and blocked jobs.");
  EXPECT_TRUE(shown[1].separator);
  // The menu is still open when the press has been handled.
  EXPECT_TRUE(isTarget());
  ASSERT_TRUE(closeMenu);
  closeMenu();
  EXPECT_FALSE(isTarget());
  // The command takes no argument, yet it still reaches the pane whose menu was opened last, even
  // though closing the menu has removed the highlight.
  list->clearFinishedEntries();
  EXPECT_EQ(a->cleared, 1);

  list->tableContextMenu(at(2));
  EXPECT_NE(shown.front().title, "Clear Activity");
  list->tableContextMenu(at(0));
  EXPECT_EQ(shownItems, "Rename Workspace…");
  platform::MouseEvent below;
  // At 380 the point is below the last row, so the menu for empty space opens instead of a row's.
  below.locationInWindow = list->table().convertPointTo({130, 380}, nullptr);
  list->tableContextMenu(below);
  EXPECT_EQ(shownItems, "New Terminal");

  std::vector<View*> selected;
  list->onSelectTerminal = [&](View& v) { selected.push_back(&v); };
  auto press = at(1);
  press.clickCount = 2;
  list->tableMouseDown(press);
  EXPECT_TRUE(selected.empty());  // a click only once the button is released
  platform::Event release;
  release.type = platform::EventType::leftMouseUp;
  release.mouse = press;
  // The release goes through the window, not the table: the press alone leaves the click pending,
  // and this event completes it.
  window.sendEvent(release);
  EXPECT_EQ(selected, (std::vector<View*>{a.get()}));
  EXPECT_EQ(a->acknowledged, 1);
  EXPECT_FALSE(a->folded);
  EXPECT_EQ(cell(1).configuration->content.folded, false);

  auto headerDouble = at(0);
  headerDouble.clickCount = 2;
  // Unlike a pane row, a header acts on the press itself; no release is sent before the check.
  list->tableMouseDown(headerDouble);
  EXPECT_TRUE(w->sidebarCollapsed);
  list->currentModifiers = [] { return TerminalSidebarView::optionModifier; };
  auto second = addWorkspace({terminal("b")}, "Two");
  refresh();
  // The clicked header decides the direction for all: it is collapsed, so everything expands, and
  // "Two", already open, stays open.
  cells->headerToggles["Workspace 1"]();  // Option on a collapsed one expands all
  EXPECT_FALSE(w->sidebarCollapsed);
  EXPECT_FALSE(second->sidebarCollapsed);
  window.setContentView(nullptr);
}

TEST_F(TerminalSidebarViewTest, DropTargets) {
  auto a = terminal("a");
  auto b = terminal("b");
  auto c = terminal("c");
  auto first = addWorkspace({a, b});
  auto last = addWorkspace({c}, "Last");
  refresh();
  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.setContentView(list);
  list->setFrame(platform::makeRect(0, 0, 260, 400));
  list->resizeSubviewsWithOldSize({});
  const auto rect = [&](int row) { return list->table().rectOfRow(row); };

  // Two above the bottom of row 1 is in its lower half, so the drop goes after "a", that is before
  // "b". The marker is 6 in from each side: 260 - 12 = 248.
  auto drop = list->dropTarget(screen({100, rect(1).maxY() - 2}), *c);
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->workspace, first);
  EXPECT_EQ(drop->before.get(), b.get());
  EXPECT_EQ(drop->marker, platform::makeRect(6, rect(2).minY() - 3, 248, 2));

  drop = list->dropTarget(screen({100, rect(3).minY() + 5}), *a);
  ASSERT_TRUE(drop);
  EXPECT_TRUE(drop->header);
  EXPECT_EQ(drop->marker, rect(3).insetBy(6, 3));

  // Below all rows the drop falls to the last workspace.
  drop = list->dropTarget(screen({100, 390}), *a);
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->workspace, last);
  EXPECT_EQ(drop->marker.minY(), rect(4).maxY() + 1);
  last->sidebarCollapsed = true;
  refresh();
  drop = list->dropTarget(screen({100, 390}), *a);
  // Collapsed, "Last" ends at its header in row 3. The line then sits just inside that header's
  // bottom edge, not below it.
  EXPECT_EQ(drop->marker.minY(), rect(3).maxY() - 1);

  host->full.insert(first.get());
  EXPECT_FALSE(list->dropTarget(screen({100, rect(1).minY() + 2}), *c));
  // A full workspace refuses "c" from outside but accepts "b", which is already in it: reordering
  // adds no pane.
  EXPECT_TRUE(list->dropTarget(screen({100, rect(1).minY() + 2}), *b));

  list->showDropTarget(drop);
  EXPECT_EQ(list->dropMarker().superview(), &list->table());
  // The marker lies over the rows, so it must let mouse events through to them.
  EXPECT_EQ(list->dropMarker().hitTest({1, 1}), nullptr);
  list->showDropTarget(std::nullopt);
  EXPECT_EQ(list->dropMarker().superview(), nullptr);

  // A point slightly above the list still means "before the first workspace"; at -50, checked
  // below, it is too far away to count.
  auto band = list->workspaceDropTarget(screen({100, -20}));
  ASSERT_TRUE(band);
  EXPECT_EQ(band->before, first);
  auto end = list->workspaceDropTarget(screen({100, 390}));
  ASSERT_TRUE(end);
  // No following workspace stands for a drop at the very end.
  EXPECT_EQ(end->before, nullptr);
  EXPECT_EQ(end->marker.marker.minY(), rect(list->numberOfRows() - 1).maxY() + 2);
  EXPECT_FALSE(list->workspaceDropTarget(screen({100, -50})));
  window.setContentView(nullptr);
}

TEST_F(TerminalSidebarViewTest, ScrollsNearTheEdgesDuringADrag) {
  for (int i = 0; i < 8; ++i) addWorkspace({terminal("a"), terminal("b")});
  refresh();
  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.setContentView(list);
  list->setFrame(platform::makeRect(0, 0, 260, 400));
  list->resizeSubviewsWithOldSize({});
  list->scrollDuringDrag(screen({100, 10}));
  EXPECT_EQ(list->visibleRect().origin.y, 0);
  list->scrollDuringDrag(screen({100, 390}));
  // One call near an edge scrolls by a step of 12. At the top edge the first call had nowhere to
  // go, and in the middle the next one does nothing.
  EXPECT_EQ(list->visibleRect().origin.y, 12);
  list->scrollDuringDrag(screen({100, 200}));
  EXPECT_EQ(list->visibleRect().origin.y, 12);
  const double limit = list->table().frame().size.height - 400;
  list->scrollTo(limit - 5);
  list->scrollDuringDrag(screen({100, 390}));
  // Only 5 are left before the end, so the step of 12 is cut short there.
  EXPECT_EQ(list->visibleRect().origin.y, limit);
  window.setContentView(nullptr);
}

TEST_F(TerminalSidebarViewTest, ProcessPollFollowsVisibilityAndActivity) {
  // The clock has to be in place before a timer is scheduled, since the first deadline is computed
  // from the current dispatch time.
  platform::TestClock clock;
  const auto advance = [&](int seconds) {
    clock.advance(std::chrono::seconds(seconds));
    platform::MainLoop::runUntilIdle();
  };
  addWorkspace({terminal("a")});
  bool active = true;
  list->isApplicationActive = [&] { return active; };
  refresh();
  EXPECT_FALSE(list->processTimerInterval());  // in no window

  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.setContentView(list);
  window.orderFront();
  refresh();
  EXPECT_EQ(list->processTimerInterval(), 1.0);
  EXPECT_EQ(list->processTimerTolerance(), 0.3);

  active = false;
  advance(1);
  // The timer armed for one second still fires once; that tick notices the inactive application
  // and arms a new timer of five seconds, counted from second 1. So second 5 brings nothing and
  // second 6 brings the next poll.
  EXPECT_EQ(list->processTimerInterval(), 5.0);
  EXPECT_EQ(host->jobsRefreshes, 1);
  advance(4);
  EXPECT_EQ(host->jobsRefreshes, 1);
  advance(1);
  EXPECT_EQ(host->jobsRefreshes, 2);

  active = true;
  // The interval differs from the running timer's, so the timer is replaced now instead of after
  // the rest of the five seconds.
  list->updateProcessMonitoring();
  EXPECT_EQ(list->processTimerInterval(), 1.0);

  list->setHidden(true);
  // By the next tick at the latest, the poll finds the list hidden and drops its own timer.
  advance(1);
  EXPECT_FALSE(list->processTimerInterval());
  window.setContentView(nullptr);
}

// Polls that find nothing new put the poll to sleep until a pane shows a
// new frame (not one it showed before, as a cursor's blink does); a row
// that moves by itself (a running command) keeps it awake.
TEST_F(TerminalSidebarViewTest, AQuietListsPollSleepsUntilAPaneShowsANewFrame) {
  platform::TestClock clock;
  const auto advance = [&](int seconds) {
    clock.advance(std::chrono::seconds(seconds));
    platform::MainLoop::runUntilIdle();
  };
  auto a = terminal("a");
  auto layer = std::make_shared<platform::Layer>();
  a->setLayer(layer);
  std::vector<iosurface::Frame*> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(iosurface::frame_create(1, 1));
  // Frames 0 and 1 are both shown before the poll sleeps, so only frame 2 can count as new later.
  layer->setContents(frames[0]);
  layer->setContents(frames[1]);
  addWorkspace({a});
  platform::Window window(platform::makeRect(0, 0, 260, 400));
  window.setContentView(list);
  window.orderFront();
  refresh();
  // At one poll a second, this is exactly as many unchanged polls as it takes to fall asleep.
  advance(TerminalSidebarView::quietPolls);
  EXPECT_TRUE(list->processPollAsleep());
  EXPECT_FALSE(list->processTimerInterval());

  a->content.title = "vim";
  layer->setContents(frames[0]);
  advance(5);
  EXPECT_EQ(titles()[1], "a") << "an asleep poll looked";
  layer->setContents(frames[2]);
  for (iosurface::Frame* frame : frames) iosurface::frame_release(frame);
  // Waking only arms the timer again. The row keeps its old title until the tick a second later.
  EXPECT_EQ(list->processTimerInterval(), 1.0);
  advance(1);
  EXPECT_EQ(titles()[1], "vim");

  a->content.running = true;
  // A running row resets the count of quiet polls at each tick, so even twice the limit does not
  // put the poll to sleep.
  advance(2 * TerminalSidebarView::quietPolls);
  EXPECT_FALSE(list->processPollAsleep()) << "a running command's row went still";
  window.setContentView(nullptr);
}

TEST(TerminalSidebarHelpersTest, SharedHelpers) {
  // With the first argument false, the second decides against what the colour suggests: white
  // still counts as dark here, and black as light on the next line.
  EXPECT_TRUE(TerminalSidebarView::isDark(false, false, SidebarColor::rgba(1, 1, 1)));
  EXPECT_FALSE(TerminalSidebarView::isDark(false, true, SidebarColor::rgba(0, 0, 0)));
  EXPECT_TRUE(TerminalSidebarView::isDark(true, true, SidebarColor::rgba(0, 0, 0)));
  EXPECT_FALSE(TerminalSidebarView::isDark(true, false, SidebarColor::rgba(1, 1, 1)));
  EXPECT_EQ(TerminalSidebarView::secondaryColor(true).resolved(true), (SidebarColor::RGBA{1, 1, 1, 0.68}));
  EXPECT_EQ(TerminalSidebarView::secondaryColor(false).resolved(false), (SidebarColor::RGBA{0, 0, 0, 0.5}));
  // One fixed time serves as both reference and base, so the age is exactly 90 seconds whatever
  // the real clock says.
  const Date now{};
  EXPECT_EQ(TerminalSidebarView::age(now - std::chrono::seconds(90), now),
            ProgramStatus::compactDuration(90));
}

TEST(TerminalSidebarDropMarkerTest, HeaderAndLineLooks) {
  TerminalSidebarDropMarker marker(platform::makeRect(0, 0, 100, 20));
  auto line = marker.drawing();
  EXPECT_EQ(line.radius, 1);
  EXPECT_EQ(line.fillAlpha, 1);
  EXPECT_FALSE(line.stroked);
  marker.isHeader = true;
  auto header = marker.drawing();
  EXPECT_EQ(header.radius, 6);
  EXPECT_EQ(header.fillAlpha, 0.15);
  EXPECT_TRUE(header.stroked);
  // The outline is moved in by half a point on each side, 100 by 20 becoming 99 by 19, so a stroke
  // one point wide stays inside the bounds.
  EXPECT_EQ(header.path, platform::makeRect(0.5, 0.5, 99, 19));
}

}  // namespace
}  // namespace orvane::terminal_sidebar_test

namespace orvane::terminal_sidebar_test {
namespace {

// Uses the list without the fixture's counting cells, so the cells it creates by itself are
// checked.
TEST(TerminalSidebarStandardCellsTest, RowsShowTheSidebarsCells) {
  auto list = TerminalSidebarView::make();
  auto host = std::make_shared<FakeHost>();
  list->hostCalls = host->calls();
  list->setFrame(platform::makeRect(0, 0, 260, 400));
  list->resizeSubviewsWithOldSize({});
  auto pane = std::make_shared<FakePane>(TerminalSidebarPane::Kind::terminal, "vim");
  // The pane is unfolded so that its notification line gets a view, which the age check at the end
  // reads.
  pane->folded = false;
  pane->content.lines = {StatusLine::notification({"Done", "", {}})};
  pane->content.ages = {"1m"};
  host->workspaces = {std::make_shared<TestWorkspace>(TestWorkspace{"Work", false, {pane}})};
  list->update(host->sidebarWorkspaces(), 0);

  auto* header = dynamic_cast<WorkspaceHeaderCell*>(list->table().cellView(0).get());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->terminalCount(), 1);
  auto* cell = dynamic_cast<TerminalCellView*>(list->table().cellView(1).get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->lineViews().size(), 1u);
  // The only pane is also the last of its workspace, so the card's bottom edge is added to the
  // cell's own height.
  EXPECT_EQ(list->heightOfRow(1), TerminalCellView::height(false, pane->content.lines, 260, false, true) +
                                      WorkspaceCard::bottomExtra);

  pane->content.ages = {"2m"};
  list->update(host->sidebarWorkspaces(), 0);
  // The same cell must still be there: only the text of its age label may change.
  EXPECT_EQ(list->table().cellView(1).get(), cell);
  EXPECT_EQ(cell->lineViews()[0]->age()->text(), "2m");
}

}  // namespace
}  // namespace orvane::terminal_sidebar_test
