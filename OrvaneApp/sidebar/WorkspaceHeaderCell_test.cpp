/*
 * Checks the header's texts, status dots, popover and width sharing against a fixed text measure,
 * so expected sizes can be worked out by hand. Tests configure the cell through the fixture's
 * helpers; those on geometry then set a frame and call layout themselves, since configuring only
 * marks the cell as needing it.
 */
#include "OrvaneApp/sidebar/WorkspaceHeaderCell.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using platform::Rect;

// The measure is declared before the cell, so it exists before the cell is built and outlives the
// fixture's hold on it. The header is shown as the active workspace throughout.
struct Header : ::testing::Test {
  sidebar_label_test::FixedTextMeasure measure;
  std::shared_ptr<WorkspaceHeaderCell> cell = std::make_shared<WorkspaceHeaderCell>();
  const SidebarColor color = SidebarColor::labelColor();
  const SidebarColor secondary = SidebarColor::secondaryLabelColor();

  void show(const std::string& title, bool collapsed, int count, WorkspaceSidebarStatus status = {},
            std::optional<std::string> badge = std::nullopt) {
    cell->configure(title, color, secondary, true, collapsed, count, status, badge);
  }
  void icons(int n, int limit) {
    std::vector<WorkspaceTerminalIcon> list;
    for (int i = 0; i < n; ++i) list.push_back({PaneIcon::icon("zsh", std::nullopt)});
    cell->configureIcons(list, limit, false, secondary);
  }
  // Meaningful only after layout, which decides which of the created icons are hidden.
  int shownIcons() const {
    int n = 0;
    for (const auto& view : cell->terminalIcons()) n += view->isHidden() ? 0 : 1;
    return n;
  }
};

TEST_F(Header, AnExpandedWorkspaceShowsNoStatusDots) {
  WorkspaceSidebarStatus status;
  status.hasNotification = true;
  show("Main", false, 2, status);
  EXPECT_TRUE(cell->statusButton()->isHidden());
  EXPECT_EQ(cell->disclosureButton()->toolTip,
            "Collapse workspace. Alt-click to collapse all workspaces.");
  EXPECT_EQ(cell->disclosureButton()->accessibilityLabel, "Collapse Main");
  EXPECT_EQ(cell->title()->accessibilityLabel, "Current workspace: Main");
  EXPECT_EQ(cell->title()->accessibilityHelp, "2 terminals");
  EXPECT_EQ(cell->toolTip(), "Main \u2014 2 terminals\nDrag to reorder or move to another window");
  // The other reason to hide the dots: the workspace is collapsed but has no status to tell.
  show("Main", true, 2);
  EXPECT_TRUE(cell->statusButton()->isHidden());
  EXPECT_EQ(cell->disclosureButton()->accessibilityValue, "Collapsed");
}

TEST_F(Header, CollapsedNewsBecomesDotsAndHoverLines) {
  WorkspaceSidebarStatus status;
  status.hasNotification = true;
  status.working = 2;
  show("Main", true, 3, status);
  ASSERT_FALSE(cell->statusButton()->isHidden());
  const auto& marks = cell->statusButton()->marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].color, SidebarColor::systemOrange());
  EXPECT_EQ(marks[1], StatusMark(Kind::working(), color.madeOpaque()));
  const auto& hover = cell->statusButton()->hoverText();
  // Two runs for the first mark, a newline, and two for the second.
  ASSERT_EQ(hover.size(), 5u);
  EXPECT_EQ(hover[0].text, "\u25cf");
  EXPECT_EQ(hover[0].color, SidebarColor::systemOrange());
  EXPECT_EQ(hover[1].text, "  Notification");
  EXPECT_EQ(hover[2].text, "\n");
  EXPECT_EQ(hover[3].color, color.madeOpaque());
  EXPECT_EQ(hover[4].text, "  2 working");

  WorkspaceSidebarStatus progress;
  // Without a percentage the line ends after the count.
  progress.progress = {StatusProgress{StatusProgress::State::indeterminate, std::nullopt}};
  show("Main", true, 3, progress);
  EXPECT_EQ(cell->statusButton()->hoverText().back().text, "  1 in progress");
}

TEST_F(Header, HidingTheDotsClosesTheirPopover) {
  // The popover opens only for a button in a window, so the cell needs one here.
  platform::Window window{Rect{{0, 0}, {300, 50}}};
  window.contentView()->addSubview(cell);
  WorkspaceSidebarStatus status;
  status.needsInput = true;
  show("Main", true, 1, status);
  cell->statusButton()->showDetails();
  ASSERT_TRUE(cell->statusButton()->detailsVisible());
  show("Main", false, 1, status);
  EXPECT_FALSE(cell->statusButton()->detailsVisible());
}

// For a = 140, S is 120 and three icons with the count need 98, so all three fit. For a = 100, S
// is 80 and only two fit. For a = 30, S is 10, too little even for the count. The last case has a
// limit of 0, which still makes one icon and leaves nine terminals to the count.
TEST_F(Header, IconsTakeWhatTheTitleLeavesWithRoomForTheOverflow) {
  struct Case {
    double width;
    int limit;
    int shown;
    std::string overflow;
  };
  // A 1-character title (6 + 6 = 12) leaves S = a - 12 - 8 of the title's
  // width a = W - 26 - 54.
  for (const Case& c : {Case{80 + 140, 3, 3, "+7"}, Case{80 + 100, 3, 2, "+8"}, Case{80 + 30, 3, 0, ""},
                        Case{80 + 140, 0, 1, "+9"}}) {
    show("M", true, 10);
    icons(10, c.limit);
    cell->setFrame(Rect{{0, 0}, {c.width, 50}});
    cell->layout();
    EXPECT_EQ(shownIcons(), c.shown) << c.width;
    EXPECT_EQ(cell->iconOverflow()->isHidden(), c.overflow.empty()) << c.width;
    if (!c.overflow.empty()) {
      EXPECT_EQ(cell->iconOverflow()->text(), c.overflow);
    }
  }
  EXPECT_EQ(cell->terminalIcons().size(), 1u);
  EXPECT_EQ(cell->disclosureButton()->frame(), (Rect{{25, 15}, {18, 20}}));
}

// "Jobs" measures 4 * 6 + 6 = 30, and the badge holds the title to that width. This leaves S = 30
// - 18 - 8 = 4, too little for an icon, so the title is not narrowed further; layout gives hidden
// icons a frame as well, which is what the position check reads.
TEST_F(Header, TheBadgeFollowsTheTitleAndTheIcons) {
  show("Jobs", false, 2, {}, "3");
  icons(2, 3);
  cell->setFrame(Rect{{0, 0}, {300, 50}});
  cell->layout();
  EXPECT_FALSE(cell->badge()->isHidden());
  EXPECT_EQ(cell->title()->frame().size.width, 30);
  EXPECT_EQ(cell->badge()->frame().minX(), cell->title()->frame().maxX() + 2);
  EXPECT_EQ(cell->terminalIcons()[0]->frame().minX(), cell->title()->frame().maxX() + 8);
  EXPECT_EQ(cell->terminalIcons()[0]->alphaValue(), 0.7);
}

}  // namespace
}  // namespace orvane
