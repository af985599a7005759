// The canvas's menu commands over the real canvas of a terminal window:
// their states and titles follow the canvas, and choosing them changes it.
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {
namespace {

// A key window whose canvas holds terminal a and, right of it, terminal b,
// which has the focus.
struct CanvasDesk : testing::RealDesk {
  // The members are initialized in the order they are declared and each needs the one before: the
  // window, its canvas, the terminal already on it, then the one appended. Moving one up would
  // read a member that is not set yet.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvasView = w->activeCanvasView();
  // Stays valid because canvasView, declared before it, keeps the canvas alive.
  TerminalCanvasView& canvas = *canvasView;
  std::shared_ptr<TerminalView> a = canvasView->terminalFaces().at(0);
  std::shared_ptr<TerminalView> b = append(*canvasView);

  CanvasDesk() {
    // The commands act on the front window, so w is made the key one before b gets the focus.
    application->key = w;
    w->makePaneFirstResponder(*b);
  }
  // Validation writes into the item, so the item is returned for its enabled state, check mark and
  // title.
  MenuItem validated(std::string selector, std::string title = "") {
    MenuItem item;
    item.selector = std::move(selector);
    item.title = std::move(title);
    delegate->validateMenuItem(item);
    return item;
  }
  bool perform(std::string selector) {
    MenuItem item;
    item.selector = std::move(selector);
    return delegate->performMenuItem(std::move(item));
  }
  // The terminals' names in the order of their columns.
  std::vector<std::string> order() const {
    // Needs both terminals on the canvas, in two columns of their own. An index beyond 1 makes
    // at() throw, and two terminals in one column would leave a name empty.
    std::vector<std::string> out(2);
    out.at(static_cast<size_t>(*canvasView->columnIndexContaining(*a))) = "a";
    out.at(static_cast<size_t>(*canvasView->columnIndexContaining(*b))) = "b";
    return out;
  }
};

const char* const kCanvasSelectors[] = {
    "canvasOverview:",          "canvasPan:",       "canvasSwipes:",
    "moveCanvasLeft:",          "moveCanvasRight:", "togglePinColumn:",
    "fitColumnToViewport:",     "fitColumnToText:", "fitColumnToDefaultWidth:",
    "fitAllColumnsToViewport:", "toggleNavigation:"};

TEST(AppDelegateCanvas, WithoutACanvasNoCanvasCommandIsOffered) {
  testing::RealDesk d;
  MenuItem item;
  for (const char* selector : kCanvasSelectors) {
    item = {};
    item.selector = selector;
    EXPECT_FALSE(d.delegate->validateMenuItem(item)) << selector;
    EXPECT_FALSE(item.enabled) << selector;
    // Turned on by hand after validation switched it off, so the refusal below cannot come from
    // the flag that was left there.
    item.enabled = true;
    EXPECT_FALSE(d.delegate->performMenuItem(item)) << selector;
  }
  item = {};
  item.selector = "togglePinColumn:";
  item.title = "Pin Column";
  d.delegate->validateMenuItem(item);
  EXPECT_EQ(item.title, "Pin Column");
  item = {};
  item.selector = "toggleNavigation:";
  d.delegate->validateMenuItem(item);
  EXPECT_EQ(item.title, "Show Navigation");
}

TEST(AppDelegateCanvas, MovingAndPinningFollowTheFocusedColumn) {
  CanvasDesk d;
  ASSERT_EQ(d.order(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(d.validated("moveCanvasLeft:").enabled);
  // The focused terminal b is already in the last column, so only the way left is open.
  EXPECT_FALSE(d.validated("moveCanvasRight:").enabled);
  ASSERT_TRUE(d.perform("moveCanvasLeft:"));
  EXPECT_EQ(d.order(), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(d.validated("moveCanvasLeft:").enabled);

  // The "Column" submenu leaves out its own word.
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Pin");
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin Column").title, "Pin Column");
  // The order is now b, a. Pinning a, which stands second, brings it in front of the unpinned b,
  // and the order is a, b again.
  d.w->makePaneFirstResponder(*d.a);
  ASSERT_TRUE(d.perform("togglePinColumn:"));
  EXPECT_EQ(d.order(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(d.canvas.isPinned(0));
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Unpin");
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin Column").title, "Unpin Column");
  // A pinned column moves only among pinned ones.
  EXPECT_FALSE(d.validated("moveCanvasRight:").enabled);

  // An empty workspace has no column to pin.
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  // The new workspace's canvas is the active one now. Column a is still pinned on the old canvas,
  // but the title below goes back to "Pin" because this canvas has no focused column.
  ASSERT_EQ(d.w->activeCanvasView()->columnCount(), 0u);
  EXPECT_FALSE(d.validated("togglePinColumn:").enabled);
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Pin");
}

TEST(AppDelegateCanvas, TheSwitchesShowTheirStateAndTurnIt) {
  CanvasDesk d;
  struct Case {
    const char* selector;
    // The state a new canvas starts in; swiping is the one switch that starts on.
    bool before;
  } cases[] = {{"canvasPan:", false}, {"canvasSwipes:", true}, {"canvasOverview:", false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(d.validated(c.selector).enabled) << c.selector;
    EXPECT_EQ(d.validated(c.selector).checked, c.before) << c.selector;
    ASSERT_TRUE(d.perform(c.selector)) << c.selector;
    EXPECT_EQ(d.validated(c.selector).checked, !c.before) << c.selector;
  }
  // Read from the canvas itself, so the check marks above are known to follow its state and not
  // only the clicks.
  EXPECT_TRUE(d.canvas.panMode());
  EXPECT_FALSE(d.canvas.swipeToPan());
  EXPECT_TRUE(d.canvas.isOverviewVisible());

  // The list is evaluated once, before the first toggle, and holds the starting state and its
  // opposite. The test thus works from either state, and the second pass turns the bar back.
  for (const bool shown : {d.canvas.navigationSettings().isVisible, !d.canvas.navigationSettings().isVisible}) {
    EXPECT_EQ(d.validated("toggleNavigation:").title, shown ? "Hide Navigation" : "Show Navigation");
    ASSERT_TRUE(d.perform("toggleNavigation:"));
    EXPECT_EQ(d.canvas.navigationSettings().isVisible, !shown);
  }
}

TEST(AppDelegateCanvas, FittingNeedsAColumnAndATerminalToMeasure) {
  CanvasDesk d;
  for (const char* selector :
       {"fitColumnToViewport:", "fitColumnToText:", "fitColumnToDefaultWidth:", "fitAllColumnsToViewport:"}) {
    EXPECT_TRUE(d.validated(selector).enabled) << selector;
  }
  // Index 1 is the column of b, which has the focus, so this is the width that the command should
  // give it.
  const double viewportWidth = *d.canvas.targetWidth(1, {}, nullptr);
  // The column must start at another width, or a command that does nothing would pass as well.
  ASSERT_NE(d.canvas.columns()[1].width, viewportWidth);
  ASSERT_TRUE(d.perform("fitColumnToViewport:"));
  EXPECT_EQ(d.canvas.columns()[1].width, viewportWidth);

  const auto preview = d.preview(*d.canvasView);
  ASSERT_NE(preview, nullptr);
  // Selecting the preview moves the focus to a column without a terminal. Fitting to the viewport
  // needs only a column and stays on, while the other two need a terminal to measure.
  d.canvasView->select(*preview);
  ASSERT_EQ(d.w->focusedDelegatePane(), preview);
  EXPECT_TRUE(d.validated("fitColumnToViewport:").enabled);
  EXPECT_FALSE(d.validated("fitColumnToText:").enabled) << "a preview's column has no text to fit";
  EXPECT_FALSE(d.validated("fitColumnToDefaultWidth:").enabled);
}

}  // namespace
}  // namespace orvane
