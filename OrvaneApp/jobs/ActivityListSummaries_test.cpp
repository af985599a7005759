#include <gtest/gtest.h>

#include "OrvaneApp/jobs/ActivityList.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;
using Entry = ActivityList::Entry;
using Progress = TerminalSessionMetadata::Progress;
using U = ActivityUrgency;

const int terminals[3] = {};

Entry row(std::string id, State state, int depth = 0, int terminal = 0, int minutes = 0) {
  Entry e;
  e.terminalID = &terminals[terminal];
  e.status.id = std::move(id);
  e.status.state = state;
  e.status.taskDepth = depth;
  e.status.activityAt = Date{} + std::chrono::minutes(minutes);
  return e;
}

Entry contextRow(bool failed) {
  Entry e = row("context", failed ? State::error : State::working);
  e.context = TerminalContextStore::Presentation{"make", "", kDistantPast, !failed, failed, std::nullopt};
  return e;
}

Entry noticeRow() {
  Entry e = row("notification", State::idle);
  e.notice = TerminalSessionMetadata::Notification{"t", "b", kDistantPast};
  return e;
}

Entry shellCommand(State state, std::optional<Progress> progress = std::nullopt) {
  Entry e = row("shell:1", state);
  e.status.isShellCommand = true;
  e.progress = progress;
  return e;
}

std::vector<std::string> ids(const std::vector<Entry>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.status.id);
  return out;
}

TEST(ActivityListSummariesTest, ClearAllTakesWholeBlocksOfTheUrgency) {
  EXPECT_TRUE(ActivityList::clearAll(U::failed, {}).empty());
  std::vector<Entry> rows = {row("f1", State::error),  row("f1/t", State::working, 1), row("r", State::working),
                             row("f2", State::error),  row("n", State::blocked),        row("n/t", State::error, 1)};
  EXPECT_EQ(ids(ActivityList::clearAll(U::failed, rows)), (std::vector<std::string>{"f1", "f1/t", "f2"}));
  EXPECT_EQ(ids(ActivityList::clearAll(U::needsYou, rows)), (std::vector<std::string>{"n", "n/t"}));
  EXPECT_TRUE(ActivityList::clearAll(U::done, rows).empty());
}

TEST(ActivityListSummariesTest, AttentionGivesEachTerminalItsLongestWaitingUrgentRow) {
  EXPECT_TRUE(ActivityList::attention({row("r", State::working), row("d", State::done)}).empty());
  std::vector<Entry> rows = {row("late", State::error, 0, 0, 600), row("early", State::error, 0, 0, 540)};
  EXPECT_EQ(ids(ActivityList::attention(rows)), std::vector<std::string>{"early"});
  rows.push_back(row("blocked", State::blocked, 0, 0, 700));
  EXPECT_EQ(ids(ActivityList::attention(rows)), std::vector<std::string>{"blocked"});
  EXPECT_EQ(ids(ActivityList::attention({row("a", State::error, 0, 0), row("b", State::blocked, 0, 1)})),
            (std::vector<std::string>{"b", "a"}));
}

TEST(ActivityListSummariesTest, StatusSumsTheRows) {
  Progress half{Progress::State::normal, 50};
  auto sum = [](std::vector<Entry> rows) { return ActivityList::status(rows); };
  auto expect = [](auto change) {
    ActivitySidebarStatus s;
    change(s);
    return s;
  };
  Entry workingWithProgress = row("w", State::working);
  workingWithProgress.progress = half;

  EXPECT_EQ(sum({}), ActivitySidebarStatus{});
  EXPECT_EQ(sum({noticeRow()}), expect([](auto& s) { s.hasNotification = true; }));
  EXPECT_EQ(sum({row("b", State::blocked)}), expect([](auto& s) { s.needsInput = true; }));
  EXPECT_EQ(sum({shellCommand(State::working)}), expect([](auto& s) { s.running = 1; }));
  EXPECT_EQ(sum({shellCommand(State::working, half)}), expect([&](auto& s) { s.progress = {half}; }));
  EXPECT_EQ(sum({shellCommand(State::blocked)}), expect([](auto& s) {
              s.needsInput = true;
              s.running = 1;
            }));
  EXPECT_EQ(sum({workingWithProgress}), expect([](auto& s) { s.working = 1; }));
  EXPECT_EQ(sum({row("d", State::done), row("i", State::idle)}), expect([](auto& s) { s.done = 1; }));
  EXPECT_EQ(sum({contextRow(false)}), expect([](auto& s) { s.running = 1; }));
  EXPECT_EQ(sum({contextRow(true)}), expect([](auto& s) { s.hasError = true; }));
}

}  // namespace
}  // namespace orvane
