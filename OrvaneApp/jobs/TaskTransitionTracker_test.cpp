/*
 * Checks when a task transition counts as news: repeats stay silent, while a new attention state,
 * a break in between, a command start or a vanished record lets the task notify again.
 */
#include "OrvaneApp/jobs/TaskTransitionTracker.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using State = ProgramStatus::State;

// Feeds each state of task "t" in turn and counts the notifications.
int notifications(std::initializer_list<std::pair<std::optional<std::string>, State>> steps) {
  TaskTransitionTracker tracker;
  int count = 0;
  for (const auto& [event, state] : steps) {
    ProgramStatus r;
    r.id = "t";
    r.state = state;
    if (event) {
      // An event step passes no update, so its state reaches only the records and it adds nothing
      // to the count.
      tracker.transition(event, std::nullopt, {{"t", r}});
      continue;
    }
    if (tracker.transition(std::nullopt, r, {{"t", r}})) ++count;
  }
  return count;
}

TEST(TaskTransitionTrackerTest, NotifiesOncePerEnteredAttentionState) {
  const std::optional<std::string> none;
  EXPECT_EQ(notifications({{none, State::blocked}, {none, State::blocked}, {none, State::blocked}}), 1);
  EXPECT_EQ(notifications({{none, State::blocked}, {none, State::working}, {none, State::blocked}}), 2);
  EXPECT_EQ(notifications({{none, State::blocked}, {none, State::error}}), 2);
  EXPECT_EQ(notifications({{none, State::done}, {"command_start", State::done}, {none, State::done}}), 2);
  // Unlike command_start, prompt leaves the remembered done in place, so the second one is silent.
  EXPECT_EQ(notifications({{none, State::done}, {"prompt", State::done}, {none, State::done}}), 1);
  EXPECT_EQ(notifications({{none, State::working}, {none, State::idle}, {none, State::clear}}), 0);
}

TEST(TaskTransitionTrackerTest, ForgetsTasksWhoseRecordsAreGone) {
  TaskTransitionTracker tracker;
  ProgramStatus done;
  done.id = "t";
  done.state = State::done;
  ASSERT_TRUE(tracker.transition(std::nullopt, done, {{"t", done}}));
  // Empty records drop the remembered done even without an update, which is why the same done is
  // due again below.
  EXPECT_FALSE(tracker.transition(std::nullopt, std::nullopt, {}));
  EXPECT_TRUE(tracker.notified().empty());
  EXPECT_TRUE(tracker.transition(std::nullopt, done, {{"t", done}}));
}

}  // namespace
}  // namespace orvane
