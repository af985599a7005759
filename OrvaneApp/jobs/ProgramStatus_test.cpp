/*
 * Pins down the text and state rules of ProgramStatus with literal inputs and expected results.
 * The first tests call its static helpers directly; the later ones build a record, set a few
 * fields and read the text or flags derived from them. No state passes between tests, and the
 * current time is handed in as a plain number, so no result depends on the real clock.
 */
#include "OrvaneApp/jobs/ProgramStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using State = ProgramStatus::State;

ProgramStatus record(std::string id, State state) {
  ProgramStatus r;
  r.id = std::move(id);
  r.state = state;
  return r;
}

// Each case sits on an edge between units, and the count is truncated, not rounded. 31535999 is
// one second short of 365 days, which holds 52 full weeks, so weeks run up to "52w" before "1y"
// takes over. Huge and infinite values stop at "99y"; negative values and NaN give "0s".
TEST(ProgramStatusTest, CompactDurationPicksTheFirstUnitThatFits) {
  struct Case {
    double seconds;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& c : {Case{59.9, "59s"}, Case{60, "1m"}, Case{3599, "59m"}, Case{3600, "1h"},
                        Case{86399, "23h"}, Case{86400, "1d"}, Case{604799, "6d"},
                        Case{604800, "1w"}, Case{31535999, "52w"}, Case{31536000, "1y"},
                        Case{1e12, "99y"}, Case{inf, "99y"}, Case{-1, "0s"}, Case{NAN, "0s"}}) {
    EXPECT_EQ(ProgramStatus::compactDuration(c.seconds), c.text) << c.seconds;
  }
}

TEST(ProgramStatusTest, WholeSecondsTruncatesAndCaps) {
  EXPECT_EQ(ProgramStatus::wholeSeconds(2.9), 2);
  EXPECT_EQ(ProgramStatus::wholeSeconds(-3), 0);
  EXPECT_EQ(ProgramStatus::wholeSeconds(NAN), 0);
  // Infinity counts as no duration here, unlike in compactDuration, while a finite value too large
  // for the integer is held at 2^62.
  EXPECT_EQ(ProgramStatus::wholeSeconds(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ProgramStatus::wholeSeconds(1e30), int64_t{1} << 62);
  EXPECT_EQ(ProgramStatus::durationTooltip(0), "0 seconds");
  EXPECT_EQ(ProgramStatus::durationTooltip(1.5), "1 seconds");
}

TEST(ProgramStatusTest, StatesRoundTripTheirExactWords) {
  EXPECT_EQ(ProgramStatus::stateFromRaw("blocked"), State::blocked);
  // Matching is case-sensitive, and an unknown word gives nullopt, not a default state.
  EXPECT_EQ(ProgramStatus::stateFromRaw("Working"), std::nullopt);
  EXPECT_EQ(ProgramStatus::rawValue(State::clear), "clear");
  EXPECT_EQ(ProgramStatus::label(State::error), "Error");
}

TEST(ProgramStatusTest, AWorkingShellCommandRunsButDoesNotAnimate) {
  auto r = record("shell:1", State::working);
  r.isShellCommand = true;
  EXPECT_EQ(r.stateLabel(), "Running");
  EXPECT_FALSE(r.isWorking());
  EXPECT_FALSE(r.isAnimated());
  // Active and working differ: a running shell command is active, yet it neither counts as working
  // nor animates.
  EXPECT_TRUE(r.isActive());
  EXPECT_TRUE(record("x", State::blocked).isAnimated());
  EXPECT_TRUE(record("x", State::working).isAnimated());
}

TEST(ProgramStatusTest, StatusTextShowsKindMessageAndLiveProgress) {
  auto blocked = record("a", State::blocked);
  blocked.kind = "question";
  blocked.message = "Pick one";
  blocked.progress = 40;
  EXPECT_EQ(blocked.statusText(), "Question \u00b7 Pick one \u00b7 40%");

  // Progress is shown for a live record only, so the 100 of a finished one leaves the text empty.
  auto done = record("a", State::done);
  done.progress = 100;
  EXPECT_EQ(done.statusText(), "");

  auto unknownKind = record("a", State::blocked);
  // A kind that is not recognised adds no word, and an empty message adds no part or separator.
  unknownKind.kind = "coffee";
  unknownKind.message = "";
  EXPECT_EQ(unknownKind.statusText(), "");
}

TEST(ProgramStatusTest, SummaryFallsBackToTheIdAndKeepsEmptyParts) {
  auto r = record("build", State::working);
  r.progress = 30;
  r.message = "linking";
  EXPECT_EQ(r.summary(0), "build \u00b7 Working \u00b7 30% \u00b7 linking");

  auto own = record("", State::done);
  own.app = "agent";
  EXPECT_EQ(own.summary(0), "agent \u00b7 Done");

  auto emptyTitle = record("build", State::idle);
  // A title that is set but empty still wins over the id, hence the leading separator. Only an
  // absent title falls back to the id, and an empty id to the app.
  emptyTitle.title = "";
  EXPECT_EQ(emptyTitle.summary(0), " \u00b7 Idle");

  auto shell = record("shell:1", State::working);
  shell.isShellCommand = true;
  shell.title = "make";
  shell.shellStartedAt = 100;
  // 190 - 100 is 90 seconds, truncated to "1m". A time before the start, as below, gives 0 and not
  // a negative value.
  EXPECT_EQ(shell.summary(190), "make \u00b7 Running \u00b7 1m");
  EXPECT_EQ(shell.elapsedSeconds(50), 0.0);
}

TEST(ProgramStatusTest, AncestorsRunNearestFirstToTheEmptyId) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ProgramStatus::ancestors("a/b/c"), (V{"a/b", "a", ""}));
  EXPECT_EQ(ProgramStatus::ancestors("a"), (V{""}));
  EXPECT_EQ(ProgramStatus::ancestors(""), V{});
  // The id is cut at its last slash each time, so a doubled slash yields the extra ancestor "a/".
  // The empty id ends the list once and has no ancestors itself.
  EXPECT_EQ(ProgramStatus::ancestors("a//b"), (V{"a/", "a", ""}));
  EXPECT_EQ(ProgramStatus::ancestors("/a"), (V{""}));
}

TEST(ProgramStatusTest, DisplayTextDropsControlsFormatsAndSeparators) {
  // Only the escape byte goes; the printable rest of the sequence, "[31m", stays.
  EXPECT_EQ(ProgramStatus::displayText("a\x1b[31mb\nc\td"), "a[31mbcd");
  EXPECT_EQ(ProgramStatus::displayText("x\u200by\u2028z\u2029\u202e!"), "xyz!");
  EXPECT_EQ(ProgramStatus::displayText("caf\u00e9 \U0001F600"), "caf\u00e9 \U0001F600");
  EXPECT_EQ(ProgramStatus::displayText("\xc2\x85"), "");  // C1 control NEL
  EXPECT_EQ(ProgramStatus::displayText(""), "");
}

}  // namespace
}  // namespace orvane
