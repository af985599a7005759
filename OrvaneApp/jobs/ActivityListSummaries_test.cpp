/*
 * Checks the three summaries, clearAll, attention and status, on rows built by hand, without panes
 * or a real list. The builders start from summaryRow and then add the one thing that sets a row
 * apart: a context, a notice or the shell command flag. Results are compared by row id, or for
 * status as a whole value, so a sum that should have stayed zero fails the test too.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/jobs/ActivityList.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;
using ListEntry = ActivityList::Entry;
using Progress = TerminalSessionMetadata::Progress;
using U = ActivityUrgency;

// Only the addresses matter: each element gives a distinct terminalID, and the zeros are not read.
const int terminals[3] = {};

ListEntry summaryRow(std::string id, State state, int depth = 0, int terminal = 0, int minutes = 0) {
  ListEntry e;
  e.terminalID = &terminals[terminal];
  e.status.id = std::move(id);
  e.status.state = state;
  e.status.taskDepth = depth;
  e.status.activityAt = Date{} + std::chrono::minutes(minutes);
  return e;
}

ListEntry contextRow(bool failed) {
  ListEntry e = summaryRow("context", failed ? State::error : State::working);
  e.context = TerminalContextStore::Presentation{"make", "", kDistantPast, !failed, failed, std::nullopt};
  return e;
}

// An idle state maps to other by itself, so the needsYou that the sums see can come only from the
// notice.
ListEntry noticeRow() {
  ListEntry e = summaryRow("notification", State::idle);
  e.notice = TerminalSessionMetadata::Notification{"t", "b", kDistantPast};
  return e;
}

ListEntry shellCommand(State state, std::optional<Progress> progress = std::nullopt) {
  ListEntry e = summaryRow("shell:1", state);
  e.status.isShellCommand = true;
  e.progress = progress;
  return e;
}

std::vector<std::string> summaryIds(const std::vector<ListEntry>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.status.id);
  return out;
}

TEST(ActivityListSummariesTest, ClearAllTakesWholeBlocksOfTheUrgency) {
  EXPECT_TRUE(ActivityList::clearAll(U::failed, {}).empty());
  // f1/t is running and n/t has failed, but each goes with its parent: f1/t is cleared with
  // failed, and n/t only with needsYou.
  std::vector<ListEntry> rows = {summaryRow("f1", State::error),  summaryRow("f1/t", State::working, 1), summaryRow("r", State::working),
                             summaryRow("f2", State::error),  summaryRow("n", State::blocked),        summaryRow("n/t", State::error, 1)};
  EXPECT_EQ(summaryIds(ActivityList::clearAll(U::failed, rows)), (std::vector<std::string>{"f1", "f1/t", "f2"}));
  EXPECT_EQ(summaryIds(ActivityList::clearAll(U::needsYou, rows)), (std::vector<std::string>{"n", "n/t"}));
  EXPECT_TRUE(ActivityList::clearAll(U::done, rows).empty());
}

TEST(ActivityListSummariesTest, AttentionGivesEachTerminalItsLongestWaitingUrgentRow) {
  EXPECT_TRUE(ActivityList::attention({summaryRow("r", State::working), summaryRow("d", State::done)}).empty());
  // The later row stands first in the input, so getting "early" back shows that activityAt
  // decides: minute 540 goes before 600.
  std::vector<ListEntry> rows = {summaryRow("late", State::error, 0, 0, 600), summaryRow("early", State::error, 0, 0, 540)};
  EXPECT_EQ(summaryIds(ActivityList::attention(rows)), std::vector<std::string>{"early"});
  // At minute 700 this row has waited the shortest, yet it displaces both errors, since urgency is
  // compared before time.
  rows.push_back(summaryRow("blocked", State::blocked, 0, 0, 700));
  EXPECT_EQ(summaryIds(ActivityList::attention(rows)), std::vector<std::string>{"blocked"});
  // Two terminals keep one row each, and the blocked one moves ahead of the error given before it.
  EXPECT_EQ(summaryIds(ActivityList::attention({summaryRow("a", State::error, 0, 0), summaryRow("b", State::blocked, 0, 1)})),
            (std::vector<std::string>{"b", "a"}));
}

TEST(ActivityListSummariesTest, StatusSumsTheRows) {
  Progress half{Progress::State::normal, 50};
  auto sum = [](std::vector<ListEntry> rows) { return ActivityList::status(rows); };
  auto expect = [](auto change) {
    ActivitySidebarStatus s;
    change(s);
    return s;
  };
  ListEntry workingWithProgress = summaryRow("w", State::working);
  workingWithProgress.progress = half;

  EXPECT_EQ(sum({}), ActivitySidebarStatus{});
  EXPECT_EQ(sum({noticeRow()}), expect([](auto& s) { s.hasNotification = true; }));
  EXPECT_EQ(sum({summaryRow("b", State::blocked)}), expect([](auto& s) { s.needsInput = true; }));
  EXPECT_EQ(sum({shellCommand(State::working)}), expect([](auto& s) { s.running = 1; }));
  EXPECT_EQ(sum({shellCommand(State::working, half)}), expect([&](auto& s) { s.progress = {half}; }));
  // A blocked shell command is still active, so it sets the input flag and also counts as running.
  EXPECT_EQ(sum({shellCommand(State::blocked)}), expect([](auto& s) {
              s.needsInput = true;
              s.running = 1;
            }));
  // Progress on an ordinary job is left out of the sums: working is 1 and the progress list stays
  // empty.
  EXPECT_EQ(sum({workingWithProgress}), expect([](auto& s) { s.working = 1; }));
  EXPECT_EQ(sum({summaryRow("d", State::done), summaryRow("i", State::idle)}), expect([](auto& s) { s.done = 1; }));
  EXPECT_EQ(sum({contextRow(false)}), expect([](auto& s) { s.running = 1; }));
  // A failed context sets only the error flag and must not add to running.
  EXPECT_EQ(sum({contextRow(true)}), expect([](auto& s) { s.hasError = true; }));
}

}  // namespace
}  // namespace orvane
