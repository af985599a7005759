/*
 * Tests the sidebar against two fake terminals that count or record the calls they get. The panes
 * callback reads the fixture's items each time it runs, so a test sets the items first and then
 * calls refreshEntries(). The rebuild counter and the list of selected terminals show which
 * actions reload the list or move the selection.
 */
#include "OrvaneApp/JobsSidebarView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/TerminalActivity.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;
using Items = ActivityList::Items;

// A terminal that records what the sidebar asks of it.
class FakeTerminal : public JobsSidebarTerminal {
 public:
  void dismissSidebarLine(const ActivityStatusLine&) override { ++dismissed; }
  void clearFromActivity(const ActivityClearance::Item& item) override { cleared.push_back(item.key); }
  void acknowledgeNotification() override { ++acknowledged; }
  void scheduleStatusRefresh() override { ++refreshes; }
  int dismissed = 0, acknowledged = 0, refreshes = 0;
  std::vector<std::string> cleared;
};

Items::Row row(std::string id, State state, int minutes = 0) {
  ProgramStatus r;
  r.id = id;
  r.state = state;
  r.activityAt = Date{} + std::chrono::minutes(minutes);
  // The key joins "job:" and the id, so clearing the row "busy" is recorded as "job:busy".
  return {r, {"job:" + id, std::string(ProgramStatus::rawValue(state))}};
}

struct JobsSidebarFixture : ::testing::Test {
  std::shared_ptr<FakeTerminal> a = std::make_shared<FakeTerminal>();
  std::shared_ptr<FakeTerminal> b = std::make_shared<FakeTerminal>();
  Items itemsA, itemsB;
  JobsSidebarView sidebar;
  std::vector<JobsSidebarTerminal*> selected;
  int rebuilds = 0;
  JobsSidebarFixture() {
    sidebar.panes = [this] {
      ++rebuilds;
      return std::vector<ActivityList::Pane>{{a, 1, "a", "Main", itemsA}, {b, 2, "b", "Main", itemsB}};
    };
    sidebar.onSelect = [this](JobsSidebarTerminal& t) { selected.push_back(&t); };
  }
};

TEST_F(JobsSidebarFixture, ClearingDismissesFinishedLinesAndClearsRunningOnes) {
  itemsA.jobs = {row("done", State::done, 2), row("busy", State::working, 1)};
  sidebar.refreshEntries();
  ASSERT_EQ(sidebar.entries().size(), 2u);
  auto byID = [&](const std::string& id) {
    // Returns a copy of the entry; the id must be listed, since the end iterator would otherwise
    // be dereferenced.
    return *std::ranges::find(sidebar.entries(), id, [](const ActivityList::Entry& e) { return e.status.id; });
  };
  auto busy = byID("busy");
  // The first refresh already ran the callback, so the count restarts here to cover only the
  // clears below.
  rebuilds = 0;
  sidebar.clear(byID("done"));
  EXPECT_EQ(a->dismissed, 1);
  EXPECT_EQ(rebuilds, 0);
  // A running item is cleared by its key, followed by one rebuild and one status refresh, whereas
  // the finished line above was dismissed without a rebuild.
  sidebar.clear(busy);
  EXPECT_EQ(a->cleared, std::vector<std::string>{"job:busy"});
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(a->refreshes, 1);

  auto gone = byID("done");
  // An entry whose terminal is gone must be ignored, so the dismissed count stays at 1.
  gone.pane.reset();
  sidebar.clear(gone);
  EXPECT_EQ(a->dismissed, 1);
}

TEST_F(JobsSidebarFixture, ActivatingSelectsAndAcknowledgesNotices) {
  itemsA.jobs = {row("busy", State::working)};
  itemsB.notice = TerminalSessionMetadata::Notification{"Hi", "", Date{} + std::chrono::hours(1)};
  sidebar.refreshEntries();
  // Rows outside the list, below zero or past its two entries, select nothing.
  sidebar.activate(-1);
  sidebar.activate(5);
  EXPECT_TRUE(selected.empty());
  sidebar.activate(0);  // b's notice is the latest activity
  EXPECT_EQ(selected, std::vector<JobsSidebarTerminal*>{b.get()});
  EXPECT_EQ(b->acknowledged, 1);
  // Row 1 is a's job, not a notice, so activating it acknowledges nothing.
  sidebar.activate(1);
  EXPECT_EQ(a->acknowledged, 0);
}

TEST_F(JobsSidebarFixture, AttentionWalksTheTerminalsAndWraps) {
  EXPECT_FALSE(sidebar.goToNextAttention(nullptr));
  itemsA.jobs = {row("stuck", State::blocked, 1), row("bad", State::error, 0)};
  itemsB.jobs = {row("bad", State::error, 5)};
  sidebar.refreshEntries();
  EXPECT_EQ(sidebar.attentionCount(), 3);
  auto panes = sidebar.attentionPanes();
  // Three items need attention but a holds two of them, so it is listed once and there are two
  // panes.
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0], a);
  EXPECT_TRUE(sidebar.goToNextAttention(nullptr));
  EXPECT_TRUE(sidebar.goToNextAttention(a.get()));
  // b is the last pane, so the walk wraps round to a; none of the three steps acknowledges a
  // notification.
  EXPECT_TRUE(sidebar.goToNextAttention(b.get()));
  EXPECT_EQ(selected, (std::vector<JobsSidebarTerminal*>{a.get(), b.get(), a.get()}));
  EXPECT_EQ(a->acknowledged + b->acknowledged, 0);
}

TEST_F(JobsSidebarFixture, ClearingAGroupAndColumnWidths) {
  itemsA.jobs = {row("one", State::working), row("two", State::working)};
  sidebar.grouped = true;
  sidebar.refreshEntries();
  sidebar.clearAll(ActivityUrgency::running);
  EXPECT_EQ(a->cleared, (std::vector<std::string>{"job:one", "job:two"}));
  EXPECT_TRUE(sidebar.noteColumnWidth(260));
  // A change of 0.4 does not measure the rows again, but the full step from 260 to 261 does.
  EXPECT_FALSE(sidebar.noteColumnWidth(260.4));
  EXPECT_TRUE(sidebar.noteColumnWidth(261));
}

}  // namespace
}  // namespace orvane
