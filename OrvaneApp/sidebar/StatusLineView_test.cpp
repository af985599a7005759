/*
 * Drives one StatusLineView through configure() and reads back its mark, button, tool tips and
 * frames; the height and width tests call static functions and need no configured view. The
 * fixture fixes text measuring, the motion settings and the media clock, which are shared by the
 * whole process, so results do not depend on the machine. Tests set a view's callbacks and flags
 * first and then show a line, because the offered buttons are checked against what was set at that
 * time. Showing a second line in the same view is how state changes are tested.
 */
#include "OrvaneApp/sidebar/StatusLineView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using platform::Rect;
using Progress = TerminalSessionMetadata::Progress;

// The id matters more than the title: the view's mark identity is "record:" plus this id, so two
// calls with the same id count as one task changing state. Progress is a percentage, so 40 is
// checked as the fraction 0.4.
StatusLine record(StatusJobState state, std::string id = "build",
                  std::optional<int> progress = std::nullopt) {
  StatusRecord r;
  r.state = state;
  r.id = std::move(id);
  r.progress = progress;
  return StatusLine::record(r, "Build");
}

// The id is the same for tracked and untracked commands, so showing one after the other changes
// the same line.
StatusLine shellCommand(bool tracked = false) {
  StatusRecord r;
  r.state = StatusJobState::working;
  r.id = "shell:1";
  r.isShellCommand = true;
  r.isCompletionTracked = tracked;
  return StatusLine::record(r, "make");
}

// The member initialiser copies the motion hooks into saved before the constructor body overwrites
// them; assigning them earlier would make the destructor restore the test's own hooks.
struct Line : ::testing::Test {
  sidebar_label_test::FixedTextMeasure measure;
  AmbientMotion::System saved = AmbientMotion::system();
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
  std::shared_ptr<StatusLineView> view = std::make_shared<StatusLineView>();
  const SidebarColor fg = SidebarColor::labelColor();
  const SidebarColor secondary = SidebarColor::secondaryLabelColor();
  std::vector<std::string> calls;

  Line() {
    // Reduced motion, low power and heat are all pinned to their calm values, so the animation
    // checks see the same result on any machine.
    AmbientMotion::system().reduceMotion = [] { return false; };
    AmbientMotion::system().lowPowerMode = [] { return false; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
    platform::MediaClock::install(clock);
    // Each callback only appends its name, which lets a test check both which action ran and how
    // many ran.
    view->onDismiss = [this](const StatusLine&) { calls.push_back("dismiss"); };
    view->onCancel = [this](const StatusLine&) { calls.push_back("cancel"); };
    view->onTrackCompletion = [this](const StatusLine&) { calls.push_back("track"); };
  }
  ~Line() override {
    // The hooks are global, so without this the lambdas would stay in force for later tests in the
    // same process.
    AmbientMotion::system() = saved;
    platform::MediaClock::install(nullptr);
  }
  // The age, colours and unset options are the same in each call; command carries the progress of
  // a shell command, apart from the progress stored in a record.
  void show(const StatusLine& line, std::optional<Progress> command = std::nullopt) {
    view->configure(line, "2m", fg, secondary, std::nullopt, std::nullopt, command);
  }
  // Dereferences without a check, so call it only after show() has given the view a mark.
  const StatusMark& mark() const { return *view->mark()->mark(); }
};

TEST_F(Line, AFinishingTaskKeepsItsIdentityAndAnimates) {
  show(record(StatusJobState::working, "build", 40));
  // 40 percent becomes 0.4. The second argument is false here and true for the paused command
  // further down.
  EXPECT_EQ(mark().kind, Kind::progress(0.4, false));
  EXPECT_EQ(mark().color, fg.madeOpaque());
  EXPECT_FALSE(view->progress()->isHidden());
  EXPECT_EQ(view->progress()->fraction(), 0.4);
  // Same id as the line before, so this is one task going from working to done: the arc closes and
  // the dot springs in.
  show(record(StatusJobState::done, "build"));
  EXPECT_EQ(mark().color, SidebarColor::systemGreen());
  EXPECT_TRUE(view->mark()->arc().animations.contains("close"));
  EXPECT_EQ(view->mark()->dot().animations.at("entrance").type, StatusRingView::Animation::Type::spring);

  // An error enters with a sideways movement instead, which the key path shows.
  show(record(StatusJobState::working, "build"));
  show(record(StatusJobState::error, "build"));
  EXPECT_EQ(view->mark()->dot().animations.at("entrance").keyPath, "transform.translation.x");

  // The ids differ, so "next" is not the end of "other". No closing animation may run, although
  // the second line is done.
  show(record(StatusJobState::working, "other"));
  show(record(StatusJobState::done, "next"));
  EXPECT_FALSE(view->mark()->arc().animations.contains("close"));
  EXPECT_EQ(view->markIdentity(), "record:next");
}

TEST_F(Line, ShellCommandsMarkTheirOwnProgress) {
  show(shellCommand());
  EXPECT_EQ(mark().kind, Kind::still());
  EXPECT_EQ(mark().color, fg.madeOpaque());
  EXPECT_EQ(view->state()->text(), "Running");
  // Progress handed in for the command replaces the still mark: 30 percent paused gives 0.3, the
  // paused flag and orange.
  show(shellCommand(), Progress{Progress::State::paused, 30});
  EXPECT_EQ(mark().kind, Kind::progress(0.3, true));
  EXPECT_EQ(mark().color, SidebarColor::systemOrange());
}

TEST_F(Line, TheActionButtonCancelsTracksOrDismisses) {
  // With neither canCancel nor clearsAnyLine set, an untracked command offers tracking, and its
  // button is not always visible.
  show(shellCommand());
  EXPECT_EQ(view->action().symbol, "eye");
  EXPECT_EQ(view->action().toolTip, "Track completion");
  EXPECT_EQ(view->action().accessibilityLabel, "Track completion make");
  EXPECT_FALSE(view->dismissButton()->alwaysVisible);
  show(shellCommand(true));
  EXPECT_EQ(view->action().symbol, "eye.fill");
  EXPECT_EQ(view->action().tint, SidebarColor::controlAccent());
  EXPECT_EQ(view->action().accessibilityValue, "On");
  EXPECT_TRUE(view->dismissButton()->alwaysVisible);
  // The button runs whichever action the line was configured with, so this dismiss() reports
  // "track", not "dismiss".
  view->dismissButton()->dismiss();
  EXPECT_EQ(calls, (std::vector<std::string>{"track"}));

  view->canCancel = [](const StatusLine&) { return true; };
  show(record(StatusJobState::working));
  EXPECT_EQ(view->action().symbol, "stop.circle");
  EXPECT_EQ(view->action().toolTip, "Cancel");
  view->dismissButton()->dismiss();
  EXPECT_EQ(calls.back(), "cancel");

  // clearsAnyLine wins over tracking: the same untracked command that showed an eye above now
  // shows a cross. A finished record gets plain "Dismiss" without the help text about returning.
  view->canCancel = nullptr;
  view->clearsAnyLine = true;
  show(shellCommand());
  EXPECT_EQ(view->action().symbol, "xmark");
  EXPECT_EQ(view->action().toolTip, "Clear from Activity");
  EXPECT_EQ(view->action().accessibilityHelp, "It returns when its state changes.");
  EXPECT_FALSE(view->dismissButton()->isHidden());
  show(record(StatusJobState::done));
  EXPECT_EQ(view->action().toolTip, "Dismiss");
  EXPECT_FALSE(view->action().accessibilityHelp);

  // A working record that can be neither cancelled nor cleared has no action. The button is hidden
  // and calling it adds nothing, so calls still holds just "track" and "cancel".
  view->clearsAnyLine = false;
  show(record(StatusJobState::working));
  EXPECT_TRUE(view->dismissButton()->isHidden());
  view->dismissButton()->dismiss();
  EXPECT_EQ(calls.size(), 2u);
}

// A running command read again later tells its new time in its age's and
// its status's tool tips, not the time it had when it was configured.
TEST_F(Line, ARunningCommandReadAgainTellsItsNewTime) {
  // The elapsed time goes into both the seconds field and the summary, so a stale copy of either
  // shows up: 75 must give "75 seconds elapsed" and a summary ending in "75s".
  const auto running = [](double elapsed) {
    StatusRecord r;
    r.state = StatusJobState::working;
    r.id = "shell:1";
    r.isShellCommand = true;
    r.elapsedSeconds = elapsed;
    r.summary = "make · Running · " + std::to_string(int(elapsed)) + "s";
    return StatusLine::record(r, "make");
  };
  show(running(0));
  EXPECT_EQ(view->age()->toolTip.value_or(""), "0 seconds elapsed");
  // Uses updateElapsed() instead of configure(); the mark identity must survive it.
  view->updateElapsed(running(75), "1m");
  EXPECT_EQ(view->age()->text(), "1m");
  EXPECT_EQ(view->age()->toolTip.value_or(""), "75 seconds elapsed");
  EXPECT_EQ(view->status()->toolTip.value_or(""), "make · Running · 75s");
  EXPECT_EQ(view->markIdentity(), "record:shell:1");
}

TEST_F(Line, ContextsAndNotificationsMarkThemselves) {
  show(StatusLine::context(StatusContext{"~/src", "", {}, false, false, std::nullopt}));
  EXPECT_TRUE(view->mark()->isHidden());
  EXPECT_TRUE(view->state()->isHidden());
  // This context differs from the one above only in its fifth field, and that alone brings out the
  // red mark.
  show(StatusLine::context(StatusContext{"~/src", "", {}, false, true, std::nullopt}));
  EXPECT_FALSE(view->mark()->isHidden());
  EXPECT_EQ(mark(), StatusMark(Kind::finished(), SidebarColor::systemRed()));
  // Even the earliest time the type can hold must give an age tool tip; only its ending is
  // checked.
  show(StatusLine::notification(StatusNotification{"", "done", StatusTime::min()}));
  EXPECT_EQ(view->age()->toolTip.value_or("").ends_with(" since last update"), true);
  show(StatusLine::notification(StatusNotification{"", "done", {}}));
  EXPECT_EQ(view->markIdentity(), "notice:-978307200");
  EXPECT_EQ(view->headline()->text(), "Notification");
  EXPECT_EQ(mark(), StatusMark(Kind::still(), SidebarColor::systemOrange()));
  EXPECT_FALSE(mark().label);
}

TEST_F(Line, ALightForegroundDrawsItsPartsDark) {
  EXPECT_FALSE(sidebarDrawsDark(*view->mark()));
  // Calls configure() directly because show() passes the fixture's foreground. A light foreground
  // of 0.9 must switch the mark and the headline to their dark drawing.
  view->configure(record(StatusJobState::working), "", SidebarColor::rgba(0.9, 0.9, 0.9), secondary,
                  std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(sidebarDrawsDark(*view->mark()));
  EXPECT_TRUE(sidebarDrawsDark(*view->headline()));
}

TEST_F(Line, FoldedParentsOfferTheirChildren) {
  StatusRecord r;
  r.state = StatusJobState::working;
  r.tasksFoldable = true;
  r.tasksCollapsed = true;
  r.descendantNeedsInput = true;
  const StatusLine parent = StatusLine::record(r, "Deploy");
  // Shown once without a callback: a foldable parent hides its disclosure button as long as
  // nothing would handle the click.
  show(parent);
  EXPECT_TRUE(view->taskDisclosure()->isHidden());
  int toggles = 0;
  view->onToggleTasks = [&](const StatusLine& line) {
    EXPECT_EQ(line, parent);
    ++toggles;
  };
  // The line has to be shown again for the new callback to bring out the button.
  show(parent);
  EXPECT_EQ(view->taskDisclosure()->title, "\u25b8");
  EXPECT_EQ(view->taskDisclosure()->accessibilityLabel, "Expand tasks for Deploy");
  EXPECT_EQ(view->childAttention()->title, "Children need input");
  EXPECT_EQ(view->childAttention()->contentTint, SidebarColor::systemOrange());
  view->childAttention()->performClick();
  view->taskDisclosure()->performClick();
  // Both the attention button and the disclosure button report through onToggleTasks, one call
  // each.
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(StatusLineView::height(parent, 300, std::nullopt), 21 + 2 + 20);
}

TEST_F(Line, HeightsFollowTheWrappedStatusProgressAndSource) {
  StatusRecord r;
  r.state = StatusJobState::working;
  r.progress = 50;
  r.statusText = std::string(30, 'x');  // 180 points of text
  const StatusLine line = StatusLine::record(r, "Build");
  // Width 300 - 24 leaves 276, minus 72 for mark, age and gaps: one line.
  EXPECT_EQ(StatusLineView::height(line, 300, std::nullopt), 14 + 3 + 21 + 12 + 2);
  // Width 200 leaves 200 - 24 - 72 = 104 points, less than the 180 of the text, so it wraps to two
  // lines (28 instead of 14). The source adds 16 more, 82 in total against 52 above.
  EXPECT_EQ(StatusLineView::height(line, 200, "zsh"), 28 + 3 + 21 + 12 + 16 + 2);
  EXPECT_EQ(StatusLineView::height(record(StatusJobState::idle), 300, std::nullopt, true), 48);
  r.taskDepth = 2;
  EXPECT_EQ(StatusLineView::naturalWidth(StatusLine::record(r, "Build"), std::nullopt),
            24 + 24 + 180 + 6 + 34 + 16 + 16 + 6);
}

TEST_F(Line, TheMeasuringCacheIsBoundedAndStartsAgainForANewMeasure) {
  // 600 different texts exceed the limit of 512, so the cache has to drop entries; the second
  // check proves that it stores some at all.
  for (int i = 0; i < 600; ++i) {
    StatusRecord r;
    r.statusText = "status " + std::to_string(i);
    StatusLineView::height(StatusLine::record(r, "x"), 300, std::nullopt);
  }
  EXPECT_LE(StatusLineView::measurementCount(), 512u);
  EXPECT_GT(StatusLineView::measurementCount(), 0u);

  // A text measure installed later measures again.
  StatusRecord r;
  // The same text as the loop's last round, measured once more before the measure is swapped. A
  // height remembered from the old measure would fail the comparison below.
  r.statusText = "status 599";
  const StatusLine line = StatusLine::record(r, "x");
  const double before = StatusLineView::height(line, 300, std::nullopt);
  // Hides the fixture member of the same name, which holds the motion hooks; this one is put back
  // at the end of the test.
  const SidebarTextMeasure saved = SidebarTextMeasure::current();
  SidebarTextMeasure taller = saved;
  taller.height = [](const std::vector<SidebarTextRun>&, double, int) { return 100.0; };
  SidebarTextMeasure::install(taller);
  EXPECT_GT(StatusLineView::height(line, 300, std::nullopt), before);
  SidebarTextMeasure::install(saved);
}

TEST_F(Line, LayoutPlacesHeadlineStateAndTheSubTaskDash) {
  StatusRecord r;
  r.state = StatusJobState::working;
  r.taskDepth = 1;
  r.statusText = "compiling";
  show(StatusLine::record(r, "Build"));
  // The frame must be set before layout(), which places the parts within it.
  view->setFrame(Rect{{0, 0}, {300, 40}});
  view->layout();
  // X = 24 + 34 + 12; "Build" is 30 wide.
  EXPECT_EQ(view->headline()->frame(), (Rect{{70, 1}, {36, 17}}));
  EXPECT_EQ(view->state()->text(), " \u00b7 Working");
  EXPECT_EQ(view->state()->frame().minX(), 106);
  EXPECT_EQ(view->status()->frame(), (Rect{{70, 21}, {192, 14}}));
  EXPECT_EQ(view->age()->frame(), (Rect{{24, 2}, {26, 16}}));
  EXPECT_EQ(view->taskMarker(), (Rect{{60, 9}, {5, 1.5}}));
  EXPECT_EQ(view->indicators()->frame(), (Rect{{284, 2}, {16, 16}}));
  // Moving the age to the right frees its 34 points, so the headline starts at 70 - 34 = 36. The
  // age now ends at 255 + 28 = 283, one point before the indicators at 284.
  view->setAgeOnRight(true);
  view->layout();
  EXPECT_EQ(view->age()->frame(), (Rect{{255, 2}, {28, 16}}));
  EXPECT_EQ(view->headline()->frame().minX(), 36);
}

}  // namespace
}  // namespace orvane
