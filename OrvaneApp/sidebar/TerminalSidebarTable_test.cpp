/*
 * Drives the sidebar table inside a list and a window, and checks what the pointer, scrolling and
 * reloads do to it. The fixture fills the list and lays it out; the tests then send events in
 * window coordinates, straight to the table or through the window, and read back the hovered row
 * and the flags on the row views. Scrolling goes through the list, which moves the visible part
 * and with it the pinned header. The last test stands apart and checks how an activity entry
 * resolves to its terminal.
 */
#include "OrvaneApp/sidebar/TerminalSidebarTable.h"

#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/sidebar/TerminalSidebarView_test_util.h"
#include "OrvaneApp/ui/JobsSidebarTerminal.h"

namespace orvane::terminal_sidebar_test {
namespace {

struct TerminalSidebarTableTest : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    // Four workspaces of one header and three terminals give 16 rows, with headers at 0, 4, 8 and
    // 12. The row numbers in the tests rest on this.
    for (int i = 0; i < 4; ++i) addWorkspace({terminal("a"), terminal("b"), terminal("c")});
    refresh();
    window.setContentView(list);
    list->setFrame(platform::makeRect(0, 0, 260, 200));
    // Lays out the clip and the table at the new width, which the row heights depend on.
    list->resizeSubviewsWithOldSize({});
    window.displayIfNeeded();
  }
  void TearDown() override { window.setContentView(nullptr); }
  Point inWindow(Point inList) { return list->convertPointTo(inList, nullptr); }
  platform::MouseEvent moveTo(Point inList) {
    platform::MouseEvent e;
    e.locationInWindow = inWindow(inList);
    return e;
  }
  TerminalSidebarTable& table() { return list->table(); }
  // The row must exist: a view that is not a plain row view is taken to be a header and
  // dereferenced.
  bool hovered(int row) {
    auto* plain = dynamic_cast<SidebarRowView*>(table().rowView(row).get());
    auto* header = dynamic_cast<SidebarHeaderRowView*>(table().rowView(row).get());
    return plain ? plain->isHovered() : header->isHovered();
  }

  platform::Window window{platform::makeRect(0, 0, 260, 200)};
};

TEST_F(TerminalSidebarTableTest, HoverFollowsScrollingUnderARestingPointer) {
  table().mouseMoved(moveTo({100, 60}));
  EXPECT_EQ(table().hoveredRow(), 1);
  EXPECT_TRUE(hovered(1));

  platform::ScrollEvent scroll;
  scroll.locationInWindow = inWindow({100, 60});
  // A negative delta scrolls down, so the visible top goes from 0 to 42 and the resting pointer,
  // at 60 in the list, is then over 102 in the table, which is row 2.
  scroll.deltaY = -42;
  scroll.hasPreciseScrollingDeltas = true;
  table().scrollWheel(scroll);
  EXPECT_EQ(list->visibleRect().origin.y, 42);
  EXPECT_EQ(table().hoveredRow(), 2);
  EXPECT_FALSE(hovered(1));
  EXPECT_TRUE(hovered(2));

  table().mouseExited({});
  EXPECT_EQ(table().hoveredRow(), -1);
  EXPECT_FALSE(hovered(2));
}

TEST_F(TerminalSidebarTableTest, FloatingHeaderTakesThePointer) {
  list->scrollTo(table().rectOfRow(4).minY() + 30);  // the second workspace's rows scroll under its header
  const Point top{100, 10};
  table().mouseMoved(moveTo(top));
  EXPECT_EQ(table().hoveredRow(), 4);
  EXPECT_TRUE(table().isFloating(4));
}

// Screen readers read the rows in the order of the table's subviews.
TEST_F(TerminalSidebarTableTest, RowViewsStayInRowOrderAndOnlyAPinnedHeaderStandsLast) {
  // Compares subviews by address with the row views from row 0 down; a row given as last is left
  // out of its place and expected at the end.
  const auto inRowOrder = [&](std::optional<int> last) {
    std::vector<const platform::View*> want;
    for (int r = 0; r < table().numberOfRows(); ++r)
      if (r != last) want.push_back(table().rowView(r).get());
    if (last) want.push_back(table().rowView(*last).get());
    std::vector<const platform::View*> have;
    for (const auto& view : table().subviews()) have.push_back(view.get());
    return have == want;
  };
  table().reloadRows({1, 5});
  EXPECT_TRUE(inRowOrder(std::nullopt));

  list->scrollTo(table().rectOfRow(4).minY() + 30);
  ASSERT_TRUE(table().isFloating(4));
  EXPECT_TRUE(inRowOrder(4));
  table().reloadRows({6, 9});
  EXPECT_TRUE(inRowOrder(4));

  list->scrollTo(0);
  EXPECT_TRUE(inRowOrder(std::nullopt));
}

TEST_F(TerminalSidebarTableTest, BlankSpaceIsBesideTheCard) {
  const double y = table().rectOfRow(1).minY() + 10;
  EXPECT_TRUE(table().isBlankSpace(1, inWindow({3, y})));
  EXPECT_FALSE(table().isBlankSpace(1, inWindow({100, y})));
  EXPECT_TRUE(table().isBlankSpace(-1, {}));

  // A press beside the card is handed on to move the window and must leave the selection alone.
  int moves = 0;
  list->moveOrZoomWindow = [&](const platform::MouseEvent&) { ++moves; };
  list->tableMouseDown(moveTo({3, y}));
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(table().selectedRow(), -1);
}

TEST_F(TerminalSidebarTableTest, OneHoverTrackingArea) {
  table().updateTrackingAreas();
  table().updateTrackingAreas();
  ASSERT_TRUE(table().hoverTrackingArea());
  EXPECT_EQ(table().hoverTrackingArea()->options, 547u);
  EXPECT_EQ(table().hoverTrackingArea()->owner, &table());
  ASSERT_EQ(table().trackingAreas().size(), 1u) << "the one area is the one the window tracks";

  // The pointer moving over the key window reaches the table.
  window.makeKeyAndOrderFront();
  window.sendMouseEntered(moveTo({100, 60}));
  window.sendMouseMoved(moveTo({100, 60}));
  EXPECT_EQ(table().hoveredRow(), 1);
  EXPECT_TRUE(hovered(1));
  window.sendMouseExited(moveTo({100, 60}));
  EXPECT_EQ(table().hoveredRow(), -1);
}

TEST(TerminalSidebarEntryTest, EntryTerminalOnlyWhileAliveAndATerminal) {
  struct Terminal : JobsSidebarTerminal {
    void dismissSidebarLine(const ActivityStatusLine&) override {}
    void clearFromActivity(const ActivityClearance::Item&) override {}
    void acknowledgeNotification() override {}
    void scheduleStatusRefresh() override {}
    void toggleActivityFold(const std::string&) override {}
  };
  struct Other : ActivityList::PaneObject {};
  ActivityList::Entry entry;
  auto terminal = std::make_shared<Terminal>();
  entry.pane = terminal;
  EXPECT_EQ(TerminalSidebarView::entryTerminal(entry), terminal);
  // The entry does not keep its pane alive, so once the only owner lets go the lookup gives null.
  // A live pane of another type gives null too.
  terminal.reset();
  EXPECT_EQ(TerminalSidebarView::entryTerminal(entry), nullptr);
  auto other = std::make_shared<Other>();
  entry.pane = other;
  EXPECT_EQ(TerminalSidebarView::entryTerminal(entry), nullptr);
}

}  // namespace
}  // namespace orvane::terminal_sidebar_test
