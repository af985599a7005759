/*
 * Checks the urgency rules from the plain state mapping up to grouped rows and whole status lines.
 * The last two use tables of cases, where each pair of neighbours tends to differ in one input, so
 * a failure points at a single rule. Expected values are written out and not computed from the
 * code under test.
 */
#include "OrvaneApp/jobs/ActivityUrgency.h"

#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

using U = ActivityUrgency;
using State = ProgramStatus::State;
using Progress = TerminalSessionMetadata::Progress;

TEST(ActivityUrgencyTest, RawValuesTitlesAndStates) {
  for (int raw = 0; raw < 5; ++raw) EXPECT_EQ(activityUrgencyRaw(*activityUrgencyFromRaw(raw)), raw);
  // 5 and -1 lie just outside the valid range on either side and must give no value.
  EXPECT_FALSE(activityUrgencyFromRaw(5));
  EXPECT_FALSE(activityUrgencyFromRaw(-1));
  EXPECT_EQ(activityUrgencyTitle(U::needsYou), "Needs You");
  EXPECT_EQ(activityUrgencyTitle(U::other), "Other");
  EXPECT_TRUE(activityUrgencyNeedsAttention(U::failed));
  EXPECT_FALSE(activityUrgencyNeedsAttention(U::running));
  EXPECT_EQ(activityUrgency(State::blocked), U::needsYou);
  EXPECT_EQ(activityUrgency(State::error), U::failed);
  EXPECT_EQ(activityUrgency(State::clear), U::other);
  EXPECT_EQ(activityUrgency(State::idle), U::other);
}

TEST(ActivityUrgencyTest, GroupedOrderKeepsNestedRowsWithTheirHead) {
  struct Case {
    std::vector<std::pair<U, bool>> input;
    std::vector<int> order;
  };
  // In the second case each nested row follows its head when the groups swap. In the third a
  // nested needsYou lifts the done group above running, so the input order stands. The fourth
  // starts with a nested row that forms its own group, and the last is a tie that must not be
  // reordered.
  const Case cases[] = {
      {{}, {}},
      {{{U::running, false}, {U::done, true}, {U::needsYou, false}, {U::failed, true}}, {2, 3, 0, 1}},
      {{{U::done, false}, {U::needsYou, true}, {U::running, false}}, {0, 1, 2}},
      {{{U::other, true}, {U::failed, false}}, {1, 0}},
      {{{U::failed, false}, {U::failed, false}}, {0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(activityUrgencyGroupedOrder(c.input), c.order);
}

ActivityStatusLine recordLine(ProgramStatus record) { return {ActivityStatusLine::Record{std::move(record), "x"}}; }

TEST(ActivityUrgencyTest, StatusLineUrgency) {
  auto record = [](State state) {
    ProgramStatus r;
    r.state = state;
    return r;
  };
  Progress normal{Progress::State::normal, 40};
  Progress error{Progress::State::error, std::nullopt};
  ProgramStatus collapsed = record(State::done);
  collapsed.tasksCollapsed = true;
  collapsed.descendantFailed = true;
  // Differs from the collapsed record only in being open, which is enough to turn failed back into
  // done.
  ProgramStatus openParent = collapsed;
  openParent.tasksCollapsed = false;
  // Two signals compete here: the record's own blocked state must outrank the failure of a hidden
  // task.
  ProgramStatus blockedWithFailure = record(State::blocked);
  blockedWithFailure.tasksCollapsed = true;
  blockedWithFailure.descendantFailed = true;
  TerminalContextStore::Presentation running{"make", "", kDistantPast, true, false, std::nullopt};
  TerminalContextStore::Presentation failed = running;
  failed.failed = true;
  TerminalContextStore::Presentation idle = running;
  idle.running = false;

  struct Case {
    ActivityStatusLine line;
    std::optional<Progress> progress;
    U urgency;
  };
  // The error progress is tried on active and inactive rows alike. It turns the running context
  // and the working record into failed, while the idle context and the done record ignore it.
  const Case cases[] = {
      {{TerminalSessionMetadata::Notification{"t", "b", kDistantPast}}, std::nullopt, U::needsYou},
      {{failed}, std::nullopt, U::failed},
      {{running}, std::nullopt, U::running},
      {{running}, error, U::failed},
      {{idle}, error, U::other},
      {recordLine(record(State::done)), error, U::done},
      {recordLine(record(State::working)), error, U::failed},
      {recordLine(record(State::blocked)), error, U::needsYou},
      {recordLine(record(State::blocked)), normal, U::needsYou},
      {recordLine(collapsed), std::nullopt, U::failed},
      {recordLine(openParent), std::nullopt, U::done},
      {recordLine(blockedWithFailure), std::nullopt, U::needsYou},
  };
  // The index goes into the message because the loop checks every case on the same line.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(activityUrgency(cases[i].line, cases[i].progress), cases[i].urgency) << "case " << i;
  }
}

}  // namespace
}  // namespace orvane
