/*
 * Checks the row's geometry, group heading, clear button, tool tip text and progress mark. The
 * fixture hosts a row in a window so that frames and clicks go through real layout, while the text
 * test calls the static function directly. The progress test feeds actions to a terminal view and
 * configures a row from an entry listed earlier.
 */
#include "OrvaneApp/activity/JobCellView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/StatusMark.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;
using Entry = ActivityList::Entry;

// Builds a working job whose source reads "Main › zsh". A depth above zero is what the tests use
// for a nested task.
Entry job(std::optional<ActivityUrgency> heading = std::nullopt, int depth = 0) {
  Entry e;
  e.terminalTitle = "zsh";
  e.workspaceTitle = "Main";
  e.status.id = "build";
  e.status.title = "Build";
  e.status.state = ProgramStatus::State::working;
  e.status.taskDepth = depth;
  e.heading = heading;
  return e;
}

struct JobRow : ::testing::Test {
  platform::Window window{Rect{{0, 0}, {300, 300}}};
  std::shared_ptr<JobCellView> row = std::make_shared<JobCellView>();
  JobRow() { window.contentView()->addSubview(row); }
  // The order matters: configure supplies the entry that layout needs, the frame supplies the
  // size, and displaying the window makes the layout run before the expectations read frames.
  void show(const Entry& entry, double height) {
    row->configure(entry);
    row->setFrame(Rect{{0, 0}, {280, height}});
    window.displayIfNeeded();
  }
};

TEST_F(JobRow, AHeadingAddsItsBandAboveTheLine) {
  show(job(), 40);
  // The width is 280 - 26 = 254, and the height is 40 less a gap of 5 on either side.
  EXPECT_EQ(row->line()->frame(), (Rect{{0, 5}, {254, 30}}));
  EXPECT_TRUE(row->heading()->isHidden());
  show(job(ActivityUrgency::needsYou), 62);
  // The 22-point band moves the line from 5 to 27, and the row's 22 extra points keep its height
  // at 30.
  EXPECT_EQ(row->line()->frame(), (Rect{{0, 27}, {254, 30}}));
  EXPECT_EQ(row->headingText(), "NEEDS YOU");
  EXPECT_TRUE(row->clearGroupButton()->isHidden());
  // A fixed line height takes text layout out of the comparison, so the difference is the heading
  // band alone.
  auto lineHeight = [](const Entry&, double, bool) { return 30.0; };
  EXPECT_EQ(JobCellView::height(job(ActivityUrgency::failed), 280, lineHeight) - JobCellView::height(job(), 280, lineHeight),
            22);
}

TEST_F(JobRow, NestedTasksAndFollowingTasksChangeTheGaps) {
  Entry nested = job(std::nullopt, 1);
  show(nested, 40);
  // A nested row has gaps of 2 and 2, which leaves 36 of the 40 points.
  EXPECT_EQ(row->line()->frame(), (Rect{{0, 2}, {254, 36}}));
  EXPECT_FALSE(row->source());
  Entry parent = job();
  parent.tasksFollow = true;
  show(parent, 40);
  // With tasks following, the bottom gap is 0, so the line gets 40 - 5 = 35.
  EXPECT_EQ(row->line()->frame(), (Rect{{0, 5}, {254, 35}}));
  EXPECT_EQ(row->source(), "Main \u203a zsh");
  std::vector<bool> widthsAsked;
  JobCellView::height(nested, 280, [&](const Entry&, double width, bool withSource) {
    EXPECT_EQ(width, 254);
    widthsAsked.push_back(withSource);
    return 0.0;
  });
  // The single element also proves that the line was measured exactly once.
  EXPECT_EQ(widthsAsked, std::vector<bool>{false});
}

TEST_F(JobRow, ClearAllOnlyOnTheDoneGroup) {
  int cleared = 0;
  row->onClearGroup = [&] { ++cleared; };
  show(job(ActivityUrgency::done), 62);
  ASSERT_FALSE(row->clearGroupButton()->isHidden());
  EXPECT_EQ(row->headingText(), "DONE");
  platform::MouseEvent event;
  // The event carries window coordinates, so a point just inside the button is converted from the
  // button's own space.
  event.locationInWindow = row->clearGroupButton()->convertPointTo({2, 2}, nullptr);
  row->clearGroupButton()->mouseUp(event);
  EXPECT_EQ(cleared, 1);
}

TEST(JobCellViewTest, DetailsText) {
  Entry entry = job();
  EXPECT_EQ(JobCellView::details(entry, 0), "Build\n" + entry.status.summary(0) + "\nID: build\nMain \u203a zsh");
  entry.status.id = "";
  EXPECT_EQ(JobCellView::details(entry, 0), "Build\n" + entry.status.summary(0) + "\nMain \u203a zsh");
  // From here the notice replaces the name, summary and ID, though the entry still carries its
  // status.
  entry.notice = TerminalSessionMetadata::Notification{"Done", "", kDistantPast};
  EXPECT_EQ(JobCellView::details(entry, 0), "Notification: Done\nMain \u203a zsh");
  // The notice has to go first, because it takes precedence over a context.
  entry.notice.reset();
  entry.context = TerminalContextStore::Presentation{"make", "in src", kDistantPast, true, false, std::nullopt};
  EXPECT_EQ(JobCellView::details(entry, 0), "Reported context: make \u2014 in src\nMain \u203a zsh");
}

// A running command's mark shows what the terminal's program reports now,
// also on a row made from an entry listed before the last report.
TEST(JobCellViewTest, ARunningCommandShowsItsTerminalsReportedProgress) {
  testing::ViewFixture f;
  f.enter();
  const auto handle = [&](plinket_action_s action) { EXPECT_TRUE(f.view->handle(action)); };
  const auto status = [&](const std::string& json) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRAM_STATUS;
    // The action only borrows the text, so the string must live until handle returns.
    action.action.program_status = json.c_str();
    handle(action);
  };
  const auto report = [&](uint32_t state, int8_t percent) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_PROGRESS_REPORT;
    action.action.progress_report = {state, percent};
    handle(action);
  };
  const std::string nonce = "0123456789abcdef0123456789abcdef";
  status(R"({"event":"context","contextAction":"start","id":"orvane1-l-)" + nonce +
         R"(","contextMetadata":"type=shell"})");
  status(R"({"event":"context","contextAction":"start","id":"orvane1-c-)" + nonce +
         R"(-1","contextMetadata":"type=command;cmdline=make"})");
  report(3, -1);  // progress without an end
  // The entries are taken once, before the loop, so that the later reports are newer than what the
  // entry holds.
  const std::vector<Entry> entries = ActivityList::entries({f.view->activityPane(1, "Main")}, false);
  const auto command =
      std::ranges::find_if(entries, [](const Entry& e) { return e.status.isShellCommand && e.status.isActive(); });
  // The iterator is dereferenced below, so a missing command must stop the test here.
  ASSERT_NE(command, entries.end());
  auto row = std::make_shared<JobCellView>();
  for (const auto& [state, percent] : {std::pair<uint32_t, int8_t>{3, -1}, {1, 60}, {4, 30}}) {
    report(state, percent);
    const auto progress = f.view->activity().reportedProgress();
    ASSERT_TRUE(progress);
    // Configuring alone must update the mark; this row has no window and is never laid out.
    row->configure(*command);
    EXPECT_EQ(row->line()->mark()->mark(), StatusMark::progress(*progress, SidebarColor::labelColor()))
        << "report " << state << ";" << int(percent);
  }
}

}  // namespace
}  // namespace orvane
