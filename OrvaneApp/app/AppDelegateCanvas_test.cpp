// The canvas's menu commands over a real canvas in a window: their states
// and titles follow the canvas, and choosing them changes it.
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using Layout = std::vector<std::vector<std::string>>;

struct CanvasDesk {
  testing::Log log;
  std::shared_ptr<testing::FakeApplication> application = std::make_shared<testing::FakeApplication>();
  std::shared_ptr<AppDelegate> delegate =
      testing::makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), application, nullptr, nullptr);
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>(log, "w");
  canvas_test::CanvasFixture f;
  std::shared_ptr<canvas_test::FakeTerminal> a = f.addTerminal("a");
  std::shared_ptr<canvas_test::FakeTerminal> b = f.addTerminal("b");

  CanvasDesk() {
    window->canvas = f.canvas;
    application->key = window;
    delegate->terminalWindows() = {window};
    f.host->select(*f.canvas);
    f.host->focus(*b);
  }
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
};

const char* const kCanvasSelectors[] = {
    "canvasOverview:",          "canvasPan:",       "canvasSwipes:",
    "moveCanvasLeft:",          "moveCanvasRight:", "togglePinColumn:",
    "fitColumnToViewport:",     "fitColumnToText:", "fitColumnToDefaultWidth:",
    "fitAllColumnsToViewport:", "toggleNavigation:"};

TEST(AppDelegateCanvas, WithoutACanvasNoCanvasCommandIsOffered) {
  CanvasDesk d;
  d.window->canvas = nullptr;
  for (const char* selector : kCanvasSelectors) {
    EXPECT_FALSE(d.validated(selector).enabled) << selector;
    EXPECT_FALSE(d.perform(selector)) << selector;
  }
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin Column").title, "Pin Column");
  EXPECT_EQ(d.validated("toggleNavigation:").title, "Show Navigation");
}

TEST(AppDelegateCanvas, MovingAndPinningFollowTheFocusedColumn) {
  CanvasDesk d;
  EXPECT_TRUE(d.validated("moveCanvasLeft:").enabled);
  EXPECT_FALSE(d.validated("moveCanvasRight:").enabled);
  ASSERT_TRUE(d.perform("moveCanvasLeft:"));
  EXPECT_EQ(d.f.layout(), (Layout{{"b"}, {"a"}}));
  EXPECT_FALSE(d.validated("moveCanvasLeft:").enabled);

  // The "Column" submenu leaves out its own word.
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Pin");
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin Column").title, "Pin Column");
  d.f.host->focus(*d.a);
  ASSERT_TRUE(d.perform("togglePinColumn:"));
  EXPECT_EQ(d.f.layout(), (Layout{{"a"}, {"b"}}));
  EXPECT_TRUE(d.f.canvas->isPinned(0));
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Unpin");
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin Column").title, "Unpin Column");
  // A pinned column moves only among pinned ones.
  EXPECT_FALSE(d.validated("moveCanvasRight:").enabled);
  d.f.host->terminal = nullptr;
  EXPECT_FALSE(d.validated("togglePinColumn:").enabled);
  EXPECT_EQ(d.validated("togglePinColumn:", "Pin").title, "Pin");
}

TEST(AppDelegateCanvas, TheSwitchesShowTheirStateAndTurnIt) {
  CanvasDesk d;
  struct Case {
    const char* selector;
    bool before;
  } cases[] = {{"canvasPan:", false}, {"canvasSwipes:", true}, {"canvasOverview:", false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(d.validated(c.selector).enabled) << c.selector;
    EXPECT_EQ(d.validated(c.selector).checked, c.before) << c.selector;
    ASSERT_TRUE(d.perform(c.selector)) << c.selector;
    EXPECT_EQ(d.validated(c.selector).checked, !c.before) << c.selector;
  }
  EXPECT_TRUE(d.f.canvas->panMode());
  EXPECT_EQ(d.f.host->overviewToggles, 1);

  EXPECT_EQ(d.validated("toggleNavigation:").title, "Show Navigation");
  ASSERT_TRUE(d.perform("toggleNavigation:"));
  EXPECT_TRUE(d.f.canvas->navigationSettings().isVisible);
  EXPECT_EQ(d.validated("toggleNavigation:").title, "Hide Navigation");
}

TEST(AppDelegateCanvas, FittingNeedsAColumnAndATerminalToMeasure) {
  CanvasDesk d;
  for (const char* selector :
       {"fitColumnToViewport:", "fitColumnToText:", "fitColumnToDefaultWidth:", "fitAllColumnsToViewport:"}) {
    EXPECT_TRUE(d.validated(selector).enabled) << selector;
  }
  const double viewportWidth = *d.f.canvas->targetWidth(1, {}, nullptr);
  ASSERT_NE(d.f.canvas->columns()[1].width, viewportWidth);
  ASSERT_TRUE(d.perform("fitColumnToViewport:"));
  EXPECT_EQ(d.f.canvas->columns()[1].width, viewportWidth);

  auto preview = d.f.addPreview("p");
  d.f.canvas->setFocusedPane(preview.get());
  EXPECT_TRUE(d.validated("fitColumnToViewport:").enabled);
  EXPECT_FALSE(d.validated("fitColumnToText:").enabled) << "a preview's column has no text to fit";
  EXPECT_FALSE(d.validated("fitColumnToDefaultWidth:").enabled);
}

}  // namespace
}  // namespace orvane
