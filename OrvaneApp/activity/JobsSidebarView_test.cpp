/*
 * Drives a real JobsSidebarView with fake terminals and checks what it asks of them and what it
 * shows. Two panes are described by itemsA and itemsB, and the view sees a change to them only
 * when the panes callback runs again, as in refreshEntries(). Results are read from the fakes'
 * counters, the selected list and the view's own accessors. The popover tests add a window, fixed
 * row measures and a test clock, so that sizes can be worked out by hand and the closing delay
 * passes without real waiting.
 */
#include "OrvaneApp/activity/JobsSidebarView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using JobState = ProgramStatus::State;
using Items = ActivityList::Items;

// A terminal that records what the sidebar asks of it.
class SidebarFakeTerminal : public JobsSidebarTerminal {
 public:
  void dismissSidebarLine(const ActivityStatusLine&) override { ++dismissed; }
  // Only the key is kept, so a test can compare both the jobs cleared and their order.
  void clearFromActivity(const ActivityClearance::Item& item) override { cleared.push_back(item.key); }
  void acknowledgeNotification() override { ++acknowledged; }
  void scheduleStatusRefresh() override { ++refreshes; }
  void toggleActivityFold(const std::string&) override {}
  int dismissed = 0, acknowledged = 0, refreshes = 0;
  std::vector<std::string> cleared;
};

// Pairs a status with its clearance item, whose key is "job:" plus the id: row("busy", ...) is
// cleared as "job:busy". The minutes count from a default Date, so a larger number means later
// activity.
Items::Row row(std::string id, JobState state, int minutes = 0) {
  ProgramStatus r;
  r.id = id;
  r.state = state;
  r.activityAt = Date{} + std::chrono::minutes(minutes);
  return {r, {"job:" + id, std::string(ProgramStatus::rawValue(state))}};
}

// The view is held by a shared_ptr because it takes weak_from_this() for its delayed close and is
// added to windows as a shared subview. owner must stay declared before sidebar, which is bound to
// it.
struct JobsSidebarFixture : ::testing::Test {
  std::shared_ptr<SidebarFakeTerminal> a = std::make_shared<SidebarFakeTerminal>();
  std::shared_ptr<SidebarFakeTerminal> b = std::make_shared<SidebarFakeTerminal>();
  Items itemsA, itemsB;
  std::shared_ptr<JobsSidebarView> owner = std::make_shared<JobsSidebarView>();
  JobsSidebarView& sidebar = *owner;
  std::vector<JobsSidebarTerminal*> selected;
  int rebuilds = 0;
  JobsSidebarFixture() {
    sidebar.panes = [this] {
      // Counts the times the view collects its entries anew, which lets a test tell a rebuild from
      // a change made in place.
      ++rebuilds;
      return std::vector<ActivityList::Pane>{{a, 1, "a", "Main", itemsA}, {b, 2, "b", "Main", itemsB}};
    };
    sidebar.onSelect = [this](JobsSidebarTerminal& t) { selected.push_back(&t); };
  }
};

TEST_F(JobsSidebarFixture, ClearingDismissesFinishedLinesAndClearsRunningOnes) {
  itemsA.jobs = {row("done", JobState::done, 2), row("busy", JobState::working, 1)};
  sidebar.refreshEntries();
  ASSERT_EQ(sidebar.entries().size(), 2u);
  // Returns a copy, so an entry stays usable after the view has replaced its list.
  auto byID = [&](const std::string& id) {
    return *std::ranges::find(sidebar.entries(), id, [](const ActivityList::Entry& e) { return e.status.id; });
  };
  auto busy = byID("busy");
  // The refresh above has already run the callback, so the count starts again here.
  rebuilds = 0;
  // A finished job is dismissed through its terminal and causes no rebuild, while the running one
  // below is cleared by key, followed by one rebuild and one scheduled refresh.
  sidebar.clear(byID("done"));
  EXPECT_EQ(a->dismissed, 1);
  EXPECT_EQ(rebuilds, 0);
  sidebar.clear(busy);
  EXPECT_EQ(a->cleared, std::vector<std::string>{"job:busy"});
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(a->refreshes, 1);

  // The fake only counts the dismissal and itemsA still holds the job, so the entry can be found
  // again. Without its pane there is no terminal to ask, and the count stays at 1.
  auto gone = byID("done");
  gone.pane.reset();
  sidebar.clear(gone);
  EXPECT_EQ(a->dismissed, 1);
}

TEST_F(JobsSidebarFixture, ActivatingSelectsAndAcknowledgesNotices) {
  itemsA.jobs = {row("busy", JobState::working)};
  itemsB.notice = TerminalSessionMetadata::Notification{"Hi", "", Date{} + std::chrono::hours(1)};
  sidebar.refreshEntries();
  // With two entries the valid rows are 0 and 1, so both calls must be ignored.
  sidebar.activate(-1);
  sidebar.activate(5);
  EXPECT_TRUE(selected.empty());
  sidebar.activate(0);  // b's notice is the latest activity
  EXPECT_EQ(selected, std::vector<JobsSidebarTerminal*>{b.get()});
  EXPECT_EQ(b->acknowledged, 1);
  // Row 1 is a's job, not a notice: it is activated without an acknowledgement.
  sidebar.activate(1);
  EXPECT_EQ(a->acknowledged, 0);
}

TEST_F(JobsSidebarFixture, AttentionWalksTheTerminalsAndWraps) {
  EXPECT_FALSE(sidebar.goToNextAttention(nullptr));
  itemsA.jobs = {row("stuck", JobState::blocked, 1), row("bad", JobState::error, 0)};
  itemsB.jobs = {row("bad", JobState::error, 5)};
  sidebar.refreshEntries();
  // Jobs are counted one by one, two in a and one in b, but attentionPanes() lists a terminal once
  // however many of its jobs are waiting.
  EXPECT_EQ(sidebar.attentionCount(), 3);
  auto panes = sidebar.attentionPanes();
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0], a);
  // The argument is the terminal to continue from: null starts at a, a leads to b, and b wraps
  // round to a.
  EXPECT_TRUE(sidebar.goToNextAttention(nullptr));
  EXPECT_TRUE(sidebar.goToNextAttention(a.get()));
  EXPECT_TRUE(sidebar.goToNextAttention(b.get()));
  EXPECT_EQ(selected, (std::vector<JobsSidebarTerminal*>{a.get(), b.get(), a.get()}));
  EXPECT_EQ(a->acknowledged + b->acknowledged, 0);
}

TEST_F(JobsSidebarFixture, ClearingAGroupAndColumnWidths) {
  itemsA.jobs = {row("one", JobState::working), row("two", JobState::working)};
  // Sets the field directly, without the closing and moving of the table that setStyle() does.
  sidebar.style = JobsSidebarView::Style::minimal;
  sidebar.refreshEntries();
  sidebar.clearAll(ActivityUrgency::running);
  EXPECT_EQ(a->cleared, (std::vector<std::string>{"job:one", "job:two"}));
  EXPECT_TRUE(sidebar.noteColumnWidth(260));
  // A change of 0.4 is too small to report. sizeActivityPopover() has the row heights measured
  // again only on a true result, so small changes cost nothing.
  EXPECT_FALSE(sidebar.noteColumnWidth(260.4));
  EXPECT_TRUE(sidebar.noteColumnWidth(261));
}

TEST_F(JobsSidebarFixture, TheCardIsHiddenWithoutEntriesAndItsRowsAreReconfiguredInPlace) {
  sidebar.refreshEntries();
  EXPECT_TRUE(sidebar.activityCard().isHidden());
  EXPECT_FALSE(sidebar.hasActivity());

  itemsA.jobs = {row("build", JobState::working, 1)};
  sidebar.refreshEntries();
  EXPECT_FALSE(sidebar.activityCard().isHidden());
  EXPECT_EQ(sidebar.table().numberOfRows(), 0) << "a folded card makes no rows";
  // The jobs mode unfolds the card, and only then does the table get its rows.
  sidebar.selectMode(JobsSidebarView::Mode::jobs);
  ASSERT_EQ(sidebar.table().numberOfRows(), 1);
  const auto shown = sidebar.table().rowView(0);

  // The same job with new progress keeps its row.
  itemsA.jobs[0].first.progress = 70;
  sidebar.refreshEntries();
  // Compares the row views themselves: the update must reach the existing view, not a new one with
  // the same content.
  EXPECT_EQ(sidebar.table().rowView(0), shown);
  EXPECT_EQ(sidebar.table().cellView(0)->entry()->status.progress, 70);

  // Another job remakes the rows.
  itemsB.jobs = {row("test", JobState::working, 2)};
  sidebar.refreshEntries();
  ASSERT_EQ(sidebar.table().numberOfRows(), 2);
  EXPECT_NE(sidebar.table().rowView(0), shown);
}

TEST_F(JobsSidebarFixture, TheOpenCardShowsFiveRowsUntilAskedForAll) {
  for (int i = 0; i < 7; ++i) itemsA.jobs.push_back(row("job" + std::to_string(i), JobState::working, i));
  sidebar.refreshEntries();
  EXPECT_FALSE(sidebar.isActivityShown());
  // A folded card takes its header's height and nothing more, however many jobs there are.
  EXPECT_EQ(sidebar.prepareCard(280, 0, 2000), ActivityCardView::headerHeight);

  sidebar.toggleActivity();
  EXPECT_TRUE(sidebar.isActivityShown());
  // With 2000 points of space the height limit is 1000, so the number of rows decides the body's
  // height.
  sidebar.prepareCard(280, 0, 2000);
  const ActivityTableView& table = sidebar.table();
  EXPECT_EQ(sidebar.activityCard().bodyHeight(), table.heightOfRows(5));
  EXPECT_LT(table.heightOfRows(5), table.heightOfRows(7));
  EXPECT_FALSE(sidebar.activityCard().moreButton()->isHidden());
  // Seven jobs less the five shown leave two.
  EXPECT_EQ(sidebar.activityCard().moreButton()->title, "Show 2 More");

  // The click changes what is to be shown; the body's height is read after another prepareCard().
  sidebar.activityCard().moreButton()->performClick();
  sidebar.prepareCard(280, 0, 2000);
  EXPECT_EQ(sidebar.activityCard().bodyHeight(), table.heightOfRows(7));
  EXPECT_EQ(sidebar.activityCard().moreButton()->title, "Show Less");
  // Never taller than half the space, unless that is under 120 points.
  sidebar.prepareCard(280, 0, 100);
  EXPECT_EQ(sidebar.activityCard().bodyHeight(), std::min(120.0, table.heightOfRows(7)));

  // Folding and opening again shows five rows.
  sidebar.activityCard().header()->toggle();
  EXPECT_FALSE(sidebar.showsAllActivity());
  sidebar.activityCard().header()->toggle();
  sidebar.prepareCard(280, 0, 2000);
  EXPECT_EQ(sidebar.activityCard().bodyHeight(), table.heightOfRows(5));
}

TEST_F(JobsSidebarFixture, AClickOnARowSelectsItsTerminal) {
  itemsB.jobs = {row("test", JobState::working)};
  // The mode is chosen before there are entries, so the later refresh has to fill a card that is
  // already open.
  sidebar.selectMode(JobsSidebarView::Mode::jobs);
  sidebar.refreshEntries();
  ASSERT_EQ(sidebar.table().numberOfRows(), 1);
  sidebar.table().onClick(0);
  // A click that hits no row arrives as -1 and must not add a selection.
  sidebar.table().onClick(-1);
  EXPECT_EQ(selected, (std::vector<JobsSidebarTerminal*>{b.get()}));
}

TEST_F(JobsSidebarFixture, TheAgesRefreshOnlyWhileTheOpenCardIsInAWindow) {
  platform::Window window{platform::Rect{{0, 0}, {400, 600}}};
  itemsA.jobs = {row("build", JobState::working)};
  sidebar.refreshEntries();
  sidebar.selectMode(JobsSidebarView::Mode::jobs);
  EXPECT_EQ(sidebar.ageTimerInterval(), std::nullopt) << "not in a window";
  window.contentView()->addSubview(owner);
  EXPECT_EQ(sidebar.ageTimerInterval(), 30);
  // A running shell command counts its seconds.
  itemsA.commands = {row("cmd", JobState::working)};
  itemsA.commands[0].first.isShellCommand = true;
  sidebar.refreshEntries();
  // An absent interval becomes 30 here and fails the check, so a stopped timer cannot pass as a
  // fast one.
  EXPECT_LE(sidebar.ageTimerInterval().value_or(30), 5);
  sidebar.selectMode(JobsSidebarView::Mode::terminals);
  EXPECT_EQ(sidebar.ageTimerInterval(), std::nullopt) << "a folded card shows no ages";
}

// Puts the view into a window in the minimal style, with an anchor and at least one entry, since
// openActivityPopover() returns early without a window or entries. The measures read rowHeight and
// natural at the time of the call, so a test can change them and size the popover again.
struct ActivityPopover : JobsSidebarFixture {
  platform::Window window{platform::Rect{{0, 0}, {1000, 800}}};
  platform::TestClock clock;
  double rowHeight = 40;
  double natural = 100;
  ActivityPopover() {
    window.contentView()->addSubview(owner);
    sidebar.style = JobsSidebarView::Style::minimal;
    // The values are the rail's middle, the bottom of the count button and the window's right
    // edge.
    sidebar.popoverAnchor = [] { return JobsSidebarView::PopoverAnchor{20, 300, 1000}; };
    sidebar.rowMeasures.height = [this](const ActivityList::Entry&, double) { return rowHeight; };
    sidebar.rowMeasures.naturalWidth = [this](const ActivityList::Entry&) { return natural; };
    itemsA.jobs = {row("busy", JobState::working)};
    sidebar.refreshEntries();
  }
  // The clock moves first, so that delayed blocks are due when the main loop runs.
  void wait(int ms) {
    clock.advance(std::chrono::milliseconds(ms));
    platform::MainLoop::runUntilIdle();
  }
  platform::Rect frame() const { return sidebar.activityPopover()->frame(); }
};

TEST_F(ActivityPopover, SizeFollowsRowsAndTheWindowEdge) {
  sidebar.openActivityPopover(false);
  ASSERT_TRUE(sidebar.isActivityPopoverShown());
  EXPECT_TRUE(sidebar.railActivityOpen());
  // The width is 320 because the natural width of 100 is smaller and the window leaves 1000 - 41 -
  // 8 = 951. The height is one row of 40 plus 6 of padding above and below.
  EXPECT_EQ(frame(), (platform::Rect{{20 + 13 + 8, 300}, {320, 52}}));
  EXPECT_EQ(sidebar.scroll().frame(), (platform::Rect{{0, 6}, {320, 40}}));
  EXPECT_EQ(sidebar.table().numberOfRows(), 1) << "the table moved into the popover with its rows";
  // A row of 10 is raised to the least list height: 32 + 12 = 44. A row of 500 is cut to the
  // greatest: 360 + 12 = 372.
  rowHeight = 10;
  sidebar.sizeActivityPopover();
  EXPECT_EQ(frame().size.height, 44);
  rowHeight = 500;
  sidebar.sizeActivityPopover();
  EXPECT_EQ(frame().size.height, 372);
  // Content wider than 320 widens the popover, but only up to 560.
  natural = 700;
  sidebar.sizeActivityPopover();
  EXPECT_EQ(frame().size.width, 560);
  // The window's edge wins over both widths: 241 - 41 - 8 = 192.
  sidebar.popoverAnchor = [] { return JobsSidebarView::PopoverAnchor{20, 300, 41 + 200}; };
  sidebar.sizeActivityPopover();
  EXPECT_EQ(frame().size.width, 192);
}

TEST_F(ActivityPopover, PointerOpensAndTheGraceCloses) {
  sidebar.activityCountHover(true);
  ASSERT_TRUE(sidebar.isActivityPopoverShown());
  sidebar.activityCountHover(false);
  wait(100);
  // Entering the list raises closeTimer_, so the block queued by leaving the count finds another
  // number and does nothing.
  sidebar.activityListHover(true);
  wait(300);
  EXPECT_TRUE(sidebar.isActivityPopoverShown());
  sidebar.activityListHover(false);
  wait(200);
  sidebar.activityCountHover(true);
  wait(300);
  EXPECT_TRUE(sidebar.isActivityPopoverShown());
  // Now nothing is entered again, and the grace runs out within the 260 ms.
  sidebar.activityCountHover(false);
  wait(260);
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
  EXPECT_FALSE(sidebar.railActivityOpen());
}

TEST_F(ActivityPopover, KeyboardOpeningStaysUntilEscapeInThePopover) {
  sidebar.toggleActivityPopover();
  ASSERT_TRUE(sidebar.isActivityPopoverShown());
  EXPECT_TRUE(sidebar.activityPopover()->canBecomeKey());
  // keepsOpen_ is set by the keyboard opening, so leaving the count queues no close at all.
  sidebar.activityCountHover(false);
  wait(500);
  EXPECT_TRUE(sidebar.isActivityPopoverShown());
  platform::KeyEvent escape;
  escape.keyCode = JobsSidebarView::escapeKeyCode;
  // Escape typed in the main window is not the popover's to handle, so it is passed on and the
  // list stays open.
  EXPECT_FALSE(sidebar.keyMonitor(escape, &window));
  EXPECT_TRUE(sidebar.keyMonitor(escape, sidebar.activityPopover()));
  EXPECT_FALSE(sidebar.isActivityPopoverShown());

  sidebar.toggleActivityPopover();
  // Entering the list clears keepsOpen_; from then on the popover closes after the grace like one
  // opened by the pointer.
  sidebar.activityListHover(true);
  sidebar.activityListHover(false);
  wait(300);
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
}

TEST_F(ActivityPopover, AClickOnARowGivesTheKeysBackAndSelectsItsTerminal) {
  sidebar.toggleActivityPopover();
  ASSERT_TRUE(sidebar.activityPopover()->isKeyWindow());
  sidebar.table().onClick(0);
  EXPECT_TRUE(window.isKeyWindow());
  EXPECT_EQ(selected, std::vector<JobsSidebarTerminal*>{a.get()});
  EXPECT_TRUE(sidebar.isActivityPopoverShown()) << "the popover stays for the next row";
}

// The keyboard's list stands on the most urgent job, the arrows move and
// stop at either end, the row follows its job when a more urgent one comes
// in above it, and Return goes to the job's terminal and closes the list.
TEST_F(ActivityPopover, TheKeyboardsRowMovesFollowsItsJobAndIsChosenWithReturn) {
  // A blocked job is more urgent than a working one, so "ask" takes row 0 and "busy" row 1.
  itemsB.jobs = {row("ask", JobState::blocked)};
  sidebar.refreshEntries();
  sidebar.toggleActivityPopover();
  ASSERT_EQ(sidebar.table().numberOfRows(), 2);
  EXPECT_EQ(sidebar.table().keyRow(), 0);
  const auto press = [&](uint16_t code) {
    platform::KeyEvent key;
    key.keyCode = code;
    return sidebar.keyMonitor(key, sidebar.activityPopover());
  };
  // At the top the key is still consumed although the row does not move.
  EXPECT_TRUE(press(JobsSidebarView::upKeyCode));
  EXPECT_EQ(sidebar.table().keyRow(), 0);
  EXPECT_TRUE(press(JobsSidebarView::downKeyCode));
  // The second press asks for row 2 of a two-row table. listKey() does not limit it, so stopping
  // at 1 depends on setKeyRow().
  EXPECT_TRUE(press(JobsSidebarView::downKeyCode));
  EXPECT_EQ(sidebar.table().keyRow(), 1);
  EXPECT_TRUE(sidebar.table().rowView(1)->isSelected());
  EXPECT_FALSE(sidebar.table().rowView(0)->isSelected());

  itemsA.jobs.push_back(row("stuck", JobState::blocked));
  sidebar.refreshEntries();
  ASSERT_EQ(sidebar.table().numberOfRows(), 3);
  // The new blocked job changes the indexes, so the row is looked up and compared by job id.
  const int busy = sidebar.table().keyRow();
  EXPECT_EQ(sidebar.entries()[size_t(busy)].status.id, "busy") << "the row left its job";

  // listKey() remembers the row before closing, since closing resets the key row to -1, and then
  // activates the remembered one.
  EXPECT_TRUE(press(JobsSidebarView::returnKeyCode));
  EXPECT_EQ(selected, std::vector<JobsSidebarTerminal*>{a.get()});
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
  EXPECT_TRUE(window.isKeyWindow());
  EXPECT_EQ(sidebar.table().keyRow(), -1);
}

TEST_F(ActivityPopover, ClosesWithoutEntriesOrOnAStyleChange) {
  sidebar.toggleActivityPopover();
  itemsA.jobs.clear();
  sidebar.refreshEntries();
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
  // Without entries the toggle tries to open and returns before anything is shown.
  sidebar.toggleActivityPopover();
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
  itemsA.jobs = {row("busy", JobState::working)};
  sidebar.refreshEntries();
  sidebar.toggleActivityPopover();
  ASSERT_TRUE(sidebar.isActivityPopoverShown());
  // setStyle() closes the popover first and then gives the scroll view back to the card.
  sidebar.setStyle(JobsSidebarView::Style::full);
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
  EXPECT_EQ(sidebar.scroll().superview(), &sidebar.activityCard()) << "the table went back into the card";
  sidebar.openActivityPopover(true);
  EXPECT_FALSE(sidebar.isActivityPopoverShown());
}

}  // namespace
}  // namespace orvane
