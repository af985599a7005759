/*
 * Checks how a pane's items become sidebar rows, from the Items container through single entries
 * to the ordered, nested and grouped list. The builders make jobs, contexts, notices and panes
 * whose times are small minute offsets, so the expected order can be read from the numbers. Most
 * list tests pass panes to entries, with the last argument turning urgency headings on or off, and
 * compare the row ids that come back. The block test skips the panes and uses handmade rows.
 */
#include "OrvaneApp/jobs/ActivityList.h"

#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;
using Items = ActivityList::Items;
using ListEntry = ActivityList::Entry;
using Item = ActivityClearance::Item;
using Progress = TerminalSessionMetadata::Progress;
using U = ActivityUrgency;

Date at(int minutes) { return Date{} + std::chrono::minutes(minutes); }

ProgramStatus job(std::string id, State state, int minutes = 0) {
  ProgramStatus r;
  r.id = std::move(id);
  r.state = state;
  r.activityAt = at(minutes);
  return r;
}

// The item is built first because it reads the record's id and state, which the return then moves
// away. Job a in the working state gets the key "job:a" and the state "working".
Items::Row jobRow(ProgramStatus record) {
  Item item{"job:" + record.id, std::string(ProgramStatus::rawValue(record.state))};
  return {std::move(record), std::move(item)};
}

// Running is the opposite of failed here, so this builder never gives a context that has simply
// ended.
TerminalContextStore::Presentation context(bool failed, int minutes = 0) {
  return {"make", "in src", at(minutes), !failed, failed, std::nullopt};
}

TerminalSessionMetadata::Notification notice(int minutes = 0) { return {"Hello", "Body", at(minutes)}; }

// Each call makes a new PaneObject, so two panes from this builder count as different terminals
// even with equal titles.
ActivityList::Pane pane(Items items, std::set<std::string> hidden = {}, std::string title = "zsh") {
  return ActivityList::Pane(std::make_shared<ActivityList::PaneObject>(), 1, std::move(title), "Main", std::move(items),
                            std::move(hidden));
}

std::vector<std::string> entryIds(const std::vector<ListEntry>& rows) {
  std::vector<std::string> out;
  for (const auto& entryRow : rows) out.push_back(entryRow.status.id);
  return out;
}

TEST(ActivityListItemsTest, EmptinessAllAndLatest) {
  Items empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.all().empty());
  EXPECT_EQ(empty.latest(), kDistantPast);

  // Progress has no row of its own and needs another item to carry it, so it leaves the items
  // empty, while a notice alone does not.
  Items progressOnly;
  progressOnly.progress = Progress{Progress::State::normal, 10};
  progressOnly.progressCarrier = "cmd:1";
  EXPECT_TRUE(progressOnly.isEmpty());
  Items noticeOnly;
  noticeOnly.notice = notice();
  EXPECT_FALSE(noticeOnly.isEmpty());

  Items items;
  // The latest time is the maximum over the different kinds of item: 605 from the context beats
  // the notice at 600 and the job at 602.
  items.notice = notice(600);
  items.context = Items::Context{context(false, 605), {"activity:context:1", "running"}};
  items.jobs.push_back(jobRow(job("a", State::working, 602)));
  items.plain.push_back({job("activity:running", State::working), {"activity:running", "running"}});
  EXPECT_EQ(items.latest(), at(605));
  // The notice is missing from the expected items although it is set, and the context comes last.
  EXPECT_EQ(items.all(), (std::vector<Item>{{"job:a", "working"}, {"activity:running", "running"},
                                            {"activity:context:1", "running"}}));
}

TEST(ActivityListItemsTest, MarkFailedChangesEveryItemWithTheKey) {
  Items items;
  // A job and a command share the key "k", so one call has to change both and must not stop at the
  // first match.
  items.jobs.push_back({job("a", State::working), {"k", "working"}});
  items.commands.push_back({job("c", State::working), {"k", "active"}});
  items.plain.push_back({job("p", State::working), {"other", "normal"}});
  items.context = Items::Context{context(false), {"ctx", "running"}};
  // The copy shows that an unknown key changes nothing, and later that failing the context's item
  // leaves its presentation as it was.
  auto before = items;
  items.markFailed("none");
  EXPECT_EQ(items, before);
  items.markFailed("k");
  EXPECT_EQ(items.jobs[0].second.state, "failed");
  EXPECT_EQ(items.commands[0].second.state, "failed");
  EXPECT_EQ(items.plain[0].second.state, "normal");
  EXPECT_EQ(items.context->item.state, "running");
  items.markFailed("ctx");
  EXPECT_EQ(items.context->item, (Item{"ctx", "failed"}));
  EXPECT_EQ(items.context->presentation, before.context->presentation);
}

TEST(ActivityListEntryTest, NameSourceLineAndNesting) {
  ListEntry entry;
  // The name is taken from the first that is there: the status title, the status id, the terminal
  // title. An empty title counts as absent, so "build" stays until "Build" is set.
  entry.terminalTitle = "zsh";
  entry.workspaceTitle = "";
  EXPECT_EQ(entry.name(), "zsh");
  EXPECT_EQ(entry.source(), " \u203a zsh");
  entry.status.id = "build";
  EXPECT_EQ(entry.name(), "build");
  entry.status.title = "";
  EXPECT_EQ(entry.name(), "build");
  entry.status.title = "Build";
  EXPECT_EQ(entry.name(), "Build");
  EXPECT_TRUE(std::holds_alternative<ActivityStatusLine::Record>(entry.line().line));

  // The entry gains a context and then a notice without losing what it had, which shows the
  // precedence: a notice hides a context, and a context hides the record. The notice also ends the
  // nesting, though taskDepth is still 1.
  entry.status.taskDepth = 1;
  EXPECT_TRUE(entry.isNested());
  entry.context = context(false);
  EXPECT_TRUE(std::holds_alternative<TerminalContextStore::Presentation>(entry.line().line));
  entry.notice = notice();
  EXPECT_TRUE(std::holds_alternative<TerminalSessionMetadata::Notification>(entry.line().line));
  EXPECT_FALSE(entry.isNested());
}

TEST(ActivityListEntryTest, EqualityIgnoresOnlyThePane) {
  auto object = std::make_shared<ActivityList::PaneObject>();
  ListEntry a;
  a.pane = object;
  a.terminalID = object.get();
  // The copy loses its pane but keeps the terminalID, so the terminal is still compared while the
  // pane is not.
  ListEntry b = a;
  b.pane.reset();
  object.reset();
  EXPECT_EQ(a, b);
  ListEntry follows = a;
  follows.tasksFollow = true;
  EXPECT_NE(a, follows);
  ListEntry headed = a;
  headed.heading = U::done;
  EXPECT_NE(a, headed);
}

TEST(ActivityListEntriesTest, ProgressOnlyGivesNothingAndANoticeGivesOneRow) {
  Items progressOnly;
  // The carrier names the notification, but there is no notice, so no row exists to show the
  // progress.
  progressOnly.progress = Progress{};
  progressOnly.progressCarrier = "notification";
  EXPECT_TRUE(ActivityList::entries({pane(progressOnly)}, false).empty());

  Items items;
  items.notice = notice(3);
  items.context = Items::Context{context(false), {"activity:context:1", "running"}};
  items.progress = Progress{Progress::State::normal, 50};
  items.progressCarrier = "notification";
  // Both keys are hidden, yet only the context goes away: a notice row is not filtered by the
  // hidden set.
  auto rows = ActivityList::entries({pane(items, {"activity:context:1", "notification"})}, false);
  ASSERT_EQ(rows.size(), 1u);
  const auto& entryRow = rows[0];
  EXPECT_EQ(entryRow.status.id, "notification");
  EXPECT_EQ(entryRow.status.state, State::idle);
  EXPECT_EQ(entryRow.status.title, "Hello");
  EXPECT_EQ(entryRow.status.message, "Body");
  EXPECT_EQ(entryRow.status.createdAt, at(3));
  EXPECT_EQ(entryRow.clearance, (Item{"notification", ""}));
  EXPECT_EQ(entryRow.progress, items.progress);
  EXPECT_EQ(entryRow.urgency(), U::needsYou);
}

TEST(ActivityListEntriesTest, ContextRowsCarryABuiltRecord) {
  // The record is built from the presentation: its title, message and time are copied over, and
  // the state is error or working depending on the failed flag.
  for (bool failed : {false, true}) {
    Items items;
    items.context = Items::Context{context(failed, 7), {"activity:context:1", "x"}};
    auto rows = ActivityList::entries({pane(items)}, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status.id, "context");
    EXPECT_EQ(rows[0].status.state, failed ? State::error : State::working);
    EXPECT_EQ(rows[0].status.title, "make");
    EXPECT_EQ(rows[0].status.message, "in src");
    EXPECT_EQ(rows[0].status.activityAt, at(7));
    EXPECT_EQ(rows[0].status.createdAt, at(7));
    EXPECT_EQ(rows[0].context, items.context->presentation);
  }
}

// Rows of one pane come out by kind: jobs, commands, plain rows, the context and last the notice.
// No carrier is set at first, so the progress shows on no row.
TEST(ActivityListEntriesTest, RowOrderAndProgressCarrier) {
  Items items;
  items.jobs.push_back(jobRow(job("a", State::working)));
  items.commands.push_back({job("shell:1", State::working), {"cmd:shell:1", "active"}});
  items.plain.push_back({job("activity:running", State::working), {"activity:running", "running"}});
  items.context = Items::Context{context(false), {"activity:context:1", "running"}};
  items.notice = notice();
  items.progress = Progress{Progress::State::normal, 5};
  auto rows = ActivityList::entries({pane(items)}, false);
  EXPECT_EQ(entryIds(rows), (std::vector<std::string>{"a", "shell:1", "activity:running", "context", "notification"}));
  for (const auto& entryRow : rows) EXPECT_FALSE(entryRow.progress);

  // The carrier is matched against the clearance key and not the row id: "cmd:shell:1" finds the
  // row whose id is "shell:1".
  items.progressCarrier = "cmd:shell:1";
  rows = ActivityList::entries({pane(items)}, false);
  for (const auto& entryRow : rows) EXPECT_EQ(entryRow.progress.has_value(), entryRow.status.id == "shell:1") << entryRow.status.id;
  // A carrier that matches no key drops the progress without moving it to another row.
  items.progressCarrier = "nobody";
  for (const auto& entryRow : ActivityList::entries({pane(items)}, false)) EXPECT_FALSE(entryRow.progress);
}

TEST(ActivityListEntriesTest, HiddenJobsLayTheTreeOutAgain) {
  Items items;
  items.jobs = {jobRow(job("a", State::working)), jobRow(job("b", State::done))};
  // A stale cached tree shows which tree the list used.
  items.jobTree = Items::JobTree{{}, ProgramStatusPresentation({job("stale", State::done)}, {})};
  // The cached tree holds only this job, and the item gives its row something to clear. As long as
  // nothing is hidden or folded the list follows the cache and shows just "stale"; hiding "job:a"
  // forces a new layout, which brings in b.
  items.jobs.push_back({job("stale", State::done), {"job:stale", "done"}});
  EXPECT_EQ(entryIds(ActivityList::entries({pane(items)}, false)), std::vector<std::string>{"stale"});
  EXPECT_EQ(entryIds(ActivityList::entries({pane(items, {"job:a"})}, false)), (std::vector<std::string>{"b", "stale"}));
  auto folded = pane(items);
  // No job is called x, so nothing folds, but a fold set that is not empty is enough to pass over
  // the cached tree.
  folded.folds = {"x"};
  EXPECT_EQ(entryIds(ActivityList::entries({folded}, false)), (std::vector<std::string>{"a", "b", "stale"}));
}

// The number of rows is left open; what must hold is that a repeated id never picks up the second
// item's key.
TEST(ActivityListEntriesTest, DuplicateJobIdsTakeTheFirstItem) {
  Items items;
  items.jobs = {{job("a", State::working), {"first", "w"}}, {job("a", State::done), {"second", "d"}}};
  auto rows = ActivityList::entries({pane(items)}, false);
  ASSERT_FALSE(rows.empty());
  for (const auto& entryRow : rows) EXPECT_EQ(entryRow.clearance.key, "first");
}

TEST(ActivityListEntriesTest, TerminalsByLatestActivityThenArgumentOrder) {
  auto one = [](int minutes, std::string title) {
    Items items;
    items.jobs.push_back(jobRow(job(title, State::working, minutes)));
    return pane(items, {}, title);
  };
  // B is newest at 607. A and C tie at 605 and keep the order in which they were passed.
  auto rows = ActivityList::entries({one(605, "A"), one(607, "B"), one(605, "C")}, false);
  EXPECT_EQ(entryIds(rows), (std::vector<std::string>{"B", "A", "C"}));
}

TEST(ActivityListEntriesTest, TasksFollowMarksNestedRowsOfTheSameTerminal) {
  Items items;
  // The builder leaves the depth unset, so the depth of 1 checked below comes from laying out the
  // tree, where a/t falls under a.
  items.jobs = {jobRow(job("a", State::working)), jobRow(job("a/t", State::working)),
                jobRow(job("b", State::working))};
  auto rows = ActivityList::entries({pane(items)}, false);
  ASSERT_EQ(entryIds(rows), (std::vector<std::string>{"a", "a/t", "b"}));
  EXPECT_EQ(rows[1].status.taskDepth, 1);
  EXPECT_EQ((std::vector<bool>{rows[0].tasksFollow, rows[1].tasksFollow, rows[2].tasksFollow}),
            (std::vector<bool>{true, false, false}));

  // Minute 9 puts x ahead of the second pane, giving x, y, y/t. The nested task belongs to the
  // other terminal, so x must not be marked as having tasks.
  Items first;
  first.jobs = {jobRow(job("x", State::working, 9))};
  Items second;
  second.jobs = {jobRow(job("y", State::working, 1)), jobRow(job("y/t", State::working, 1))};
  auto secondPane = pane(second);
  rows = ActivityList::entries({pane(first), secondPane}, false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0].tasksFollow);
}

// Rows made by hand: grouping reads only urgency, nesting and terminal.
ListEntry entryRow(State state, int depth = 0) {
  ListEntry e;
  e.status = job("r", state);
  e.status.taskDepth = depth;
  return e;
}

TEST(ActivityListBlocksTest, NestedRowsJoinTheBlockBefore) {
  EXPECT_TRUE(ActivityList::blocks({}).empty());
  // The first row is nested but has nothing before it to join, so it starts a block of its own.
  // The block {1, 2} shows the normal case.
  auto blocks = ActivityList::blocks({entryRow(State::done, 1), entryRow(State::done), entryRow(State::done, 1), entryRow(State::done)});
  EXPECT_EQ(blocks, (std::vector<std::vector<size_t>>{{0}, {1, 2}, {3}}));
}

TEST(ActivityListGroupingTest, HeadingsStandAboveEachUrgencyGroup) {
  // A heading goes only on the first row of a group: n/t lies inside the block of n, and g shares
  // the heading of f, so both have none.
  Items items;
  items.jobs = {jobRow(job("n", State::blocked)), jobRow(job("n/t", State::working)),
                jobRow(job("f", State::error)), jobRow(job("g", State::error)), jobRow(job("r", State::working))};
  auto rows = ActivityList::entries({pane(items)}, true);
  ASSERT_EQ(entryIds(rows), (std::vector<std::string>{"n", "n/t", "f", "g", "r"}));
  std::vector<std::optional<U>> headings;
  for (const auto& r : rows) headings.push_back(r.heading);
  EXPECT_EQ(headings, (std::vector<std::optional<U>>{U::needsYou, std::nullopt, U::failed, std::nullopt, U::running}));
  EXPECT_TRUE(rows[0].tasksFollow);

  // The blocked task lifts its whole block: r itself is only working, yet it moves above d and
  // carries the needsYou heading.
  items.jobs = {jobRow(job("d", State::done)), jobRow(job("r", State::working)), jobRow(job("r/t", State::blocked))};
  rows = ActivityList::entries({pane(items)}, true);
  EXPECT_EQ(entryIds(rows), (std::vector<std::string>{"r", "r/t", "d"}));
  EXPECT_EQ(rows[0].heading, U::needsYou);
  EXPECT_EQ(rows[2].heading, U::done);
  // Without grouping the same items get no headings at all.
  for (const auto& r : ActivityList::entries({pane(items)}, false)) EXPECT_FALSE(r.heading);
}

}  // namespace
}  // namespace orvane
