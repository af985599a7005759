/*
 * Drives ShellCommandActivity the way a terminal would: one synchronize call starts a command, and
 * a later one without a command but with a result ends it. The tests then look at the rows left in
 * the list, the flags and the returned row. Commands and results are built with fixed times and a
 * fixed directory, so whole messages can be compared.
 */
#include "OrvaneApp/jobs/ShellCommandActivity.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using State = ProgramStatus::State;
using Command = TerminalContextStore::Command;
using Result = TerminalContextStore::Result;

// Not the epoch, so a time field left at its default would not match it.
const Date kT = Date{} + 100000s;

// The start is given twice: `started` as a plain number that ends up in shellStartedAt, and
// `startedAt` as a date that ends up in activityAt and createdAt.
Command command(const std::string& id, std::optional<std::string> text = "make") {
  Command c;
  c.id = id;
  c.text = std::move(text);
  c.started = 50;
  c.directory = "/src";
  c.startedAt = kT;
  return c;
}

Result result(const std::string& id, std::optional<int> status, double duration) {
  Result r;
  r.id = id;
  r.status = status;
  r.duration = duration;
  r.finishedAt = kT + 10s;
  return r;
}

struct ShellCommandActivityTest : ::testing::Test {
  ShellCommandActivity activity;

  // Runs command "c" to its end; answers the finished row.
  std::optional<ProgramStatus> run(std::optional<int> status, double duration, bool interactive = false,
                                   bool tracked = false) {
    // The row has to exist before the next two steps: marking interactive needs an active command,
    // and toggling needs its running row.
    activity.synchronize(command("c"), std::nullopt, false);
    if (interactive) activity.markInteractive();
    if (tracked) activity.toggleCompletionTracking("shell:c");
    // The result closes "c" first; with no command reported and none active any more, the rest of
    // the call changes nothing.
    return activity.synchronize(std::nullopt, result("c", status, duration), false);
  }
};

TEST_F(ShellCommandActivityTest, ARunningCommandHasOneWorkingRow) {
  activity.synchronize(command("c"), std::nullopt, false);
  // The id is the same, so the new text is ignored: the title stays "make" and the revision stays
  // 1.
  activity.synchronize(command("c", "changed"), std::nullopt, false);
  ASSERT_EQ(activity.records().size(), 1u);
  const auto& row = activity.records()[0];
  EXPECT_EQ(row.id, "shell:c");
  EXPECT_EQ(row.state, State::working);
  EXPECT_EQ(row.title, "make");
  EXPECT_EQ(row.message, "/src");
  EXPECT_EQ(row.shellStartedAt, 50);
  EXPECT_TRUE(row.isShellCommand);
  EXPECT_EQ(row.revision, 1u);
}

TEST_F(ShellCommandActivityTest, TheExitStatusDecidesTheFinishedRow) {
  struct Case {
    std::optional<int> status;
    double duration;
    bool interactive;
    bool tracked;
    std::optional<std::string> message;  // absent: no row
    State state;
  };
  // The 130 cases stand on both sides of the 5 second limit. The first 141 case shows that an
  // interactive run gets no row even after 60 s, the second that tracking brings it back after 1
  // s. A failure gets its row even when short and interactive, and a missing status gives none
  // even when tracked.
  for (const auto& c : std::vector<Case>{
           {0, 100, false, false, std::nullopt, State::done},
           {0, 1, false, true, "Finished \u00b7 1s \u00b7 /src", State::done},
           {1, 0.2, true, false, "Exit 1 \u00b7 0s \u00b7 /src", State::error},
           {130, 5, false, false, "Interrupted \u00b7 exit 130 \u00b7 5s \u00b7 /src", State::done},
           {130, 4.9, false, false, std::nullopt, State::done},
           {141, 60, true, false, std::nullopt, State::done},
           {141, 1, true, true, "Broken pipe \u00b7 exit 141 \u00b7 1s \u00b7 /src", State::done},
           {std::nullopt, 9, false, true, std::nullopt, State::done},
       }) {
    // A fresh object per case, or rows from earlier cases would spoil the size check.
    activity = {};
    auto row = run(c.status, c.duration, c.interactive, c.tracked);
    std::string label = fmt::format("status {} after {}", c.status.value_or(-1), c.duration);
    EXPECT_FALSE(activity.active()) << label;
    EXPECT_EQ(row.has_value(), c.message.has_value()) << label;
    EXPECT_EQ(activity.records().size(), c.message ? 1u : 0u) << label;
    if (!row || !c.message) continue;
    EXPECT_EQ(row->message, c.message) << label;
    EXPECT_EQ(row->state, c.state) << label;
    EXPECT_EQ(row->activityAt, kT + 10s);
    EXPECT_EQ(row->createdAt, kT);
    // The start number is set on running rows only, so a finished row carries none.
    EXPECT_FALSE(row->shellStartedAt);
  }
}

TEST_F(ShellCommandActivityTest, SuppressedCommandsLeaveNoRowUntilTheNextCommand) {
  // The remote flag suppresses the command in the same call that starts it, so its row is gone
  // again on return.
  activity.synchronize(command("c"), std::nullopt, true);
  EXPECT_TRUE(activity.suppressed());
  EXPECT_TRUE(activity.records().empty());
  EXPECT_FALSE(activity.suppressCurrent());
  activity.toggleCompletionTracking("shell:c");
  // Status 2 would otherwise leave an "Exit 2" error row.
  EXPECT_FALSE(activity.synchronize(std::nullopt, result("c", 2, 1), false));
  // Finishing keeps the flag; it is the start of "d" that clears it.
  EXPECT_TRUE(activity.suppressed());
  activity.synchronize(command("d"), std::nullopt, false);
  EXPECT_FALSE(activity.suppressed());
  EXPECT_EQ(activity.records().size(), 1u);
}

TEST_F(ShellCommandActivityTest, ANewCommandReplacesAnUnfinishedOne) {
  activity.synchronize(command("a"), std::nullopt, false);
  // The result "x" does not match "a", so "a" is dropped without a finished row. The row for "b"
  // is the second one made, hence revision 2 below.
  activity.synchronize(command("b"), result("x", 1, 1), false);  // wrong id is ignored
  ASSERT_EQ(activity.records().size(), 1u);
  EXPECT_EQ(activity.records()[0].id, "shell:b");
  EXPECT_EQ(activity.records()[0].revision, 2u);
  EXPECT_FALSE(activity.synchronize(command("b"), result("zz", 1, 1), false));
}

TEST_F(ShellCommandActivityTest, HistoryKeepsThirtyTwoFinishedRows) {
  // Each of the 33 commands fails and so leaves a row, one more than the limit; "c0" is the one
  // pushed out.
  for (int i = 0; i < 33; ++i) {
    activity.synchronize(command(fmt::format("c{}", i)), std::nullopt, false);
    activity.synchronize(std::nullopt, result(fmt::format("c{}", i), 1, 1), false);
  }
  ASSERT_EQ(activity.records().size(), 32u);
  EXPECT_EQ(activity.records().front().id, "shell:c1");
  activity.synchronize(command("next"), std::nullopt, false);
  // The limit is applied only when a command finishes, so a running row may stand beside 32
  // finished ones.
  EXPECT_EQ(activity.records().size(), 33u);
}

TEST_F(ShellCommandActivityTest, TrackingDismissingAndClearing) {
  activity.synchronize(command("c"), std::nullopt, false);
  activity.toggleCompletionTracking("shell:c");
  // The second toggle undoes the first.
  activity.toggleCompletionTracking("shell:c");
  EXPECT_FALSE(activity.records()[0].isCompletionTracked);
  // The command is still running, so the dismissal is refused.
  activity.dismiss(activity.records()[0]);
  EXPECT_EQ(activity.records().size(), 1u);

  auto failed = activity.synchronize(std::nullopt, result("c", 1, 1), false);
  // No command is active now, so the finished row cannot be tracked.
  activity.toggleCompletionTracking("shell:c");
  EXPECT_FALSE(activity.records()[0].isCompletionTracked);
  auto stale = *failed;
  // One differing field is enough to make the copy unequal to the stored row, and the row stays.
  stale.revision = 99;
  activity.dismiss(stale);
  EXPECT_EQ(activity.records().size(), 1u);
  activity.dismiss(*failed);
  EXPECT_TRUE(activity.records().empty());

  // Leaves a failed row "shell:c" in the list, so that clearing has something to remove beside the
  // live command.
  run(1, 1);
  activity.synchronize(command("live"), std::nullopt, false);
  activity.clearFinished();
  ASSERT_EQ(activity.records().size(), 1u);
  EXPECT_EQ(activity.records()[0].id, "shell:live");
  EXPECT_EQ(ShellCommandActivity::failureText(2), "Last command failed with exit code 2");
}

}  // namespace
}  // namespace orvane
