/*
 * Checks the rules that turn a program state or a progress report into a mark, and the rule that
 * picks an entrance between two marks. Inputs go straight into StatusMark functions and the plain
 * values that come back are compared, so no window or clock is needed.
 */
#include "OrvaneApp/ui/StatusMark.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using Entrance = StatusMark::Entrance;
using Progress = TerminalSessionMetadata::Progress;
// Alpha 0.6 lets the tests tell this colour from its opaque form, which working marks are expected
// to use.
const SidebarColor fg = SidebarColor::rgba(0.2, 0.2, 0.2, 0.6);
const SidebarColor secondary = SidebarColor::secondaryLabelColor();

TEST(StatusMarkRules, StatesGiveShapeAndColourByUrgency) {
  struct Case {
    ProgramStatus::State state;
    std::optional<int64_t> percent;
    Kind kind;
    SidebarColor color;
  };
  // The error row carries 40 per cent and still expects a full finished mark: the percentage
  // counts for the working state, where 75 becomes a fraction of 0.75.
  const Case cases[] = {
      {ProgramStatus::State::blocked, std::nullopt, Kind::needsInput(), SidebarColor::systemOrange()},
      {ProgramStatus::State::error, 40, Kind::finished(), SidebarColor::systemRed()},
      {ProgramStatus::State::working, std::nullopt, Kind::working(), fg.madeOpaque()},
      {ProgramStatus::State::working, 75, Kind::progress(0.75, false), fg.madeOpaque()},
      {ProgramStatus::State::done, std::nullopt, Kind::finished(), SidebarColor::systemGreen()},
      {ProgramStatus::State::idle, std::nullopt, Kind::still(), secondary},
  };
  for (const Case& c : cases) {
    const StatusMark mark = StatusMark::state(c.state, fg, secondary, c.percent);
    EXPECT_EQ(mark.kind, c.kind);
    EXPECT_EQ(mark.color, c.color);
    EXPECT_FALSE(mark.label);
  }
  EXPECT_EQ(fg.madeOpaque().resolved(false)[3], 1);
}

TEST(StatusMarkRules, ProgressReportsGiveFractionsPauseAndColour) {
  using S = Progress::State;
  EXPECT_EQ(StatusMark::progress(Progress{S::paused, std::nullopt}, fg),
            StatusMark(Kind::progress(0, true), SidebarColor::systemOrange()));
  EXPECT_EQ(StatusMark::progress(Progress{S::error, 30}, fg),
            StatusMark(Kind::progress(0.3, false), SidebarColor::systemRed()));
  // Without a percentage a normal report has no fraction to draw and falls back to working; an
  // indeterminate one does so even when it brings 50.
  EXPECT_EQ(StatusMark::progress(Progress{S::normal, std::nullopt}, fg).kind, Kind::working());
  EXPECT_EQ(StatusMark::progress(Progress{S::indeterminate, 50}, fg).kind, Kind::working());
  EXPECT_EQ(StatusMark::notification().label, "Notification");
  EXPECT_EQ(StatusMark::notification().color, SidebarColor::systemOrange());
}

TEST(StatusMarkRules, EntrancesCloseOnlyIntoFinishedMarks) {
  const StatusMark red(Kind::finished(), SidebarColor::systemRed());
  const StatusMark green(Kind::finished(), SidebarColor::systemGreen());
  const StatusMark working(Kind::working(), fg);
  const StatusMark still(Kind::still(), fg);
  EXPECT_EQ(red.entrance(working), Entrance::closeAndShake);
  EXPECT_EQ(green.entrance(working), Entrance::closeAndPop);
  // Going from one finished mark to another, or from no mark at all, gives no entrance.
  EXPECT_EQ(red.entrance(green), std::nullopt);
  EXPECT_EQ(red.entrance(std::nullopt), std::nullopt);
  EXPECT_EQ(working.entrance(still), std::nullopt);
}

}  // namespace
}  // namespace orvane
