/*
 * Checks StatusLine from its three payloads: the texts and flags each kind gives, the urgency it
 * gets with and without a progress report, and the cleaning of text. Lines are built through the
 * static factories from small literal values. The urgency test is a table whose cases carry a
 * name, which is printed when one fails.
 */
#include "OrvaneApp/jobs/StatusLine.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using JobState = StatusJobState;
using JobProgress = StatusProgress;

// Every job gets progress 40 whatever its state, so a test can show that a finished one hides it.
// The escape byte in the summary shows that record text is cleaned too.
StatusRecord job(JobState state, bool shell = false) {
  StatusRecord r;
  r.state = state;
  r.isShellCommand = shell;
  r.statusText = "building";
  r.summary = "make \x1b[1m· building";
  r.progress = 40;
  return r;
}

// Carries no percentage, as urgency reads only the state of a report.
const JobProgress kError{JobProgress::State::error, std::nullopt};
const JobProgress kNormal{JobProgress::State::normal, 30};

TEST(StatusLineMembers, NotificationAndContextLinesReadTheirPayload) {
  const StatusLine untitled = StatusLine::notification({"", "build\x07 done", {}});
  // The fallback word belongs to the headline alone. The summary joins the raw title and body
  // after its own prefix, so the word does not appear twice.
  EXPECT_EQ(untitled.headline(), "Notification");
  EXPECT_EQ(untitled.status(), "build done");
  EXPECT_EQ(untitled.summary(), "Notification: build done");
  EXPECT_TRUE(untitled.isDismissible());
  EXPECT_EQ(StatusLine::notification({"Claude", "waiting", {}}).summary(), "Notification: Claude: waiting");
  // With title and body both empty, the prefix is left standing by itself.
  EXPECT_EQ(StatusLine::notification({"", "", {}}).summary(), "Notification: ");

  // The values follow the field order: headline, detail, time, running, failed, program. This one
  // is running and failed at once, the case where the order of the checks shows.
  StatusContext context{"deploy", "", {}, true, true, "claude"};
  const StatusLine line = StatusLine::context(context);
  // An empty detail adds no dash; the one set further down does.
  EXPECT_EQ(line.summary(), "Reported context: deploy");
  EXPECT_FALSE(line.isDismissible());  // failed, yet still running
  EXPECT_EQ(statusUrgency(line, std::nullopt), StatusUrgency::failed);
  EXPECT_EQ(line.statusProgram([](std::string_view p) { return p == "claude"; }), "claude");
  EXPECT_EQ(line.statusProgram([](std::string_view) { return false; }), std::nullopt);
  // `line` was built from a copy, so the changed context has to be wrapped anew.
  context.detail = "step 2";
  context.running = false;
  EXPECT_EQ(StatusLine::context(context).summary(), "Reported context: deploy \u2014 step 2");
  EXPECT_TRUE(StatusLine::context(context).isDismissible());
}

TEST(StatusLineMembers, RecordLinesFollowTheirRecord) {
  const StatusLine working = StatusLine::record(job(JobState::working, true), "make\x1b");
  EXPECT_TRUE(working.isTrackable());
  EXPECT_FALSE(working.isDismissible());
  EXPECT_FALSE(working.isWorking());  // a shell command is not a job at work
  EXPECT_EQ(working.progress(), 40);
  EXPECT_EQ(working.headline(), "make");
  // Only the escape byte is dropped; "[1m" is printable and stays.
  EXPECT_EQ(working.summary(), "make [1m· building");
  const StatusLine done = StatusLine::record(job(JobState::done), "task");
  EXPECT_FALSE(done.isTrackable());
  EXPECT_TRUE(done.isDismissible());
  EXPECT_EQ(done.progress(), std::nullopt);
  EXPECT_TRUE(StatusLine::record(job(JobState::working), "agent").isWorking());
  // The records are equal and only the names differ, so equality covers the name as well.
  EXPECT_NE(StatusLine::record(job(JobState::done), "a"), StatusLine::record(job(JobState::done), "b"));
}

TEST(StatusLineUrgency, RanksRecordsContextsAndNotifications) {
  // Both flags are set, so the folded case also shows which one wins. The unfolded copy has the
  // same flags and must stay at running.
  StatusRecord folded = job(JobState::working);
  folded.tasksCollapsed = true;
  folded.descendantNeedsInput = true;
  folded.descendantFailed = true;
  StatusRecord unfolded = folded;
  unfolded.tasksCollapsed = false;
  // An error report lifts a working record to failed, but leaves a blocked one at needsYou and a
  // done one at done. For contexts it counts only while they run: the ended one stays at other.
  struct Case {
    const char* name;
    StatusLine line;
    std::optional<JobProgress> progress;
    StatusUrgency expected;
  } cases[] = {
      {"active shell command, error report", StatusLine::record(job(JobState::working, true), ""), kError,
       StatusUrgency::failed},
      {"active shell command, no report", StatusLine::record(job(JobState::working, true), ""), std::nullopt,
       StatusUrgency::running},
      {"blocked shell command", StatusLine::record(job(JobState::blocked, true), ""), kError, StatusUrgency::needsYou},
      {"done record ignores a report", StatusLine::record(job(JobState::done), ""), kError, StatusUrgency::done},
      {"idle record", StatusLine::record(job(JobState::idle), ""), std::nullopt, StatusUrgency::other},
      {"folded tasks need input and failed", StatusLine::record(folded, ""), std::nullopt, StatusUrgency::needsYou},
      {"unfolded tasks are not read", StatusLine::record(unfolded, ""), std::nullopt, StatusUrgency::running},
      {"notification", StatusLine::notification({}), std::nullopt, StatusUrgency::needsYou},
      {"running context with error report", StatusLine::context({"a", "", {}, true, false, {}}), kError,
       StatusUrgency::failed},
      {"running context", StatusLine::context({"a", "", {}, true, false, {}}), kNormal, StatusUrgency::running},
      {"ended context", StatusLine::context({"a", "", {}, false, false, {}}), kError, StatusUrgency::other},
  };
  for (const Case& c : cases) EXPECT_EQ(statusUrgency(c.line, c.progress), c.expected) << c.name;
  // Picking the more urgent of two values relies on this order, the smaller being the more urgent.
  EXPECT_LT(StatusUrgency::needsYou, StatusUrgency::other);
}

TEST(StatusLineText, DisplayTextDropsControlCharactersOnly) {
  // The bytes c2 85 encode the control U+0085 and are dropped, while c2 a9, with the same first
  // byte, is a printable sign and stays, so the filter has to judge whole characters. The literal
  // is split because a hex escape takes in every hex digit after it, and the letters "c" and "d"
  // are such digits.
  EXPECT_EQ(statusDisplayText("a\tb\x7f" "c\xc2\x85" "d\xc2\xa9"), "abcd\xc2\xa9");
  // Format characters and separators as well: an override would turn the
  // words after it around.
  EXPECT_EQ(statusDisplayText("a\u202e" "b\u200b" "c\u2028" "d\u2029" "e\u00a0" "f"), "abcde\u00a0" "f");
}

}  // namespace
}  // namespace orvane
