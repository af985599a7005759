#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::makeRect;
using canvas_test::CanvasFixture;
using canvas_test::FakeTerminal;

// A canvas whose delayed work waits until the test runs it, and a clock
// for the outline's flash.
struct Resizing : CanvasFixture {
  std::vector<std::pair<double, std::function<void()>>> scheduled;
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
  std::shared_ptr<FakeTerminal> a, b, c;

  Resizing() {
    platform::MediaClock::install(clock);
    canvas->scheduleAfter = [this](double delay, std::function<void()> work) {
      scheduled.emplace_back(delay, std::move(work));
    };
    a = addTerminal("a", 400);
    b = terminal("b");
    canvas->split(b, a.get(), false, 0.5, false);
    c = addTerminal("c", 300);
  }
  ~Resizing() { platform::MediaClock::install(nullptr); }
  void runScheduled() {
    auto work = std::move(scheduled);
    scheduled.clear();
    for (auto& [delay, run] : work) run();
  }
  CanvasDividerView& divider(size_t i) { return *canvas->dividerViews()[i]; }
};

TEST(TerminalCanvasViewResizing, RestingOnAHandleOutlinesWhatItResizes) {
  Resizing f;
  f.divider(1).mouseEntered({});  // a's column edge
  ASSERT_EQ(f.scheduled.size(), 1u);
  EXPECT_EQ(f.scheduled[0].first, 0.15);
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());
  f.runScheduled();
  EXPECT_TRUE(f.canvas->resizeOutline().isShowing());
  EXPECT_EQ(f.canvas->outlinedPanes(), (std::vector<platform::View*>{f.a.get(), f.b.get()}));

  // Leaving before the delay shows nothing.
  f.divider(1).mouseExited({});
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());
  f.divider(0).mouseEntered({});
  f.divider(0).mouseExited({});
  f.runScheduled();
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());

  // A late exit from an old handle keeps the hover of the new one.
  f.divider(0).mouseEntered({});
  f.divider(2).mouseEntered({});
  f.divider(0).mouseExited({});
  f.runScheduled();
  EXPECT_EQ(f.canvas->outlinedPanes(), std::vector<platform::View*>{f.c.get()});
}

// The pointer rests while the canvas scrolls under it: the hover follows
// the handle that comes under the pointer.
TEST(TerminalCanvasViewResizing, ScrollingMovesTheHoverToTheHandleUnderThePointer) {
  Resizing f;
  f.addTerminal("wide", 2000);
  f.host->selected = f.canvas.get();
  platform::Window window(platform::makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  window.makeKeyAndOrderFront();
  // On a's column edge, from x 410 to 420 in the canvas.
  window.sendMouseMoved({.locationInWindow = {300, 300}});
  window.sendMouseMoved({.locationInWindow = {415, 300}});
  f.runScheduled();
  ASSERT_EQ(f.canvas->outlinedPanes(), (std::vector<platform::View*>{f.a.get(), f.b.get()}));
  // c's edge, 300 points further, comes under the pointer.
  f.canvas->pan({310, 0});
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());
  f.runScheduled();
  EXPECT_EQ(f.canvas->outlinedPanes(), std::vector<platform::View*>{f.c.get()});
}

TEST(TerminalCanvasViewResizing, EscapeUndoesADrag) {
  Resizing f;
  f.canvas->pan({40, 0});
  const CanvasStack before = f.canvas->columns()[0].root;
  f.divider(0).mouseEntered({});
  platform::MouseEvent press;
  f.divider(0).mouseDown(press);
  EXPECT_TRUE(f.canvas->isResizing());
  EXPECT_TRUE(f.canvas->resizeOutline().isShowing());
  f.runScheduled();  // the pending hover was cancelled by the drag
  press.locationInWindow.y = -60;
  f.divider(0).mouseDragged(press);
  EXPECT_NE(f.canvas->columns()[0].root, before);
  // Escape, wherever the keyboard is, reaches the drag first and goes no
  // further; once the drag is over keys pass again.
  platform::Event escape;
  escape.type = platform::EventType::keyDown;
  escape.key.keyCode = CanvasDividerView::kEscapeKeyCode;
  const auto reachesWindow = [&] {
    bool reached = false;
    platform::Application::shared().dispatchEvent(escape, [&](const platform::Event&) { reached = true; });
    return reached;
  };
  EXPECT_FALSE(reachesWindow());
  EXPECT_EQ(f.canvas->columns()[0].root, before);
  EXPECT_FALSE(f.canvas->isResizing());
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());
  EXPECT_TRUE(reachesWindow());
  f.divider(0).mouseUp(press);
  EXPECT_TRUE(reachesWindow());
}

TEST(TerminalCanvasViewResizing, CancelAfterAPaneClosedRestoresOnlyTheWidth) {
  Resizing f;
  f.canvas->beginResize(0, std::nullopt);
  f.canvas->resizeColumn(0, 120);
  auto d = f.terminal("d");
  f.canvas->split(d, f.b.get(), false, 0.5, false);
  const CanvasStack grown = f.canvas->columns()[0].root;
  f.canvas->cancelResize();
  EXPECT_EQ(f.canvas->columns()[0].width, 400);
  EXPECT_EQ(f.canvas->columns()[0].root, grown);

  // After the column is gone nothing comes back.
  f.canvas->beginResize(1, std::nullopt);
  const int changes = f.changes;
  ASSERT_TRUE(f.canvas->remove(f.c.get()));
  f.canvas->cancelResize();
  EXPECT_EQ(f.changes, changes + 1);
  EXPECT_FALSE(f.canvas->resizeOutline().isShowing());
}

TEST(TerminalCanvasViewResizing, ProgrammaticResizesFlashOnlyWhatChanged) {
  Resizing f;
  f.canvas->resize(f.c.get(), true, 0);
  EXPECT_FALSE(f.canvas->resizeOutline().isFlashing());
  f.canvas->resize(f.c.get(), true, 50);
  EXPECT_TRUE(f.canvas->resizeOutline().isFlashing());
  ASSERT_EQ(f.canvas->resizeOutline().ringFrames().size(), 1u);
  EXPECT_EQ(f.canvas->resizeOutline().ringFrames()[0].size.width, 350 + 4);

  f.clock->advance(1);
  f.canvas->beginResize(0, std::nullopt);
  f.canvas->resize(f.c.get(), true, 50);
  EXPECT_FALSE(f.canvas->resizeOutline().isFlashing());
}

TEST(TerminalCanvasViewResizing, RingsOfScrolledPanesStopAtThePinnedColumns) {
  Resizing f;
  f.canvas->setPinned(true, 1);  // c, 300 wide, is pinned first
  // Widening pans the column's right edge into view, 230 points on.
  f.canvas->resizeColumn(1, 500);
  const auto panel = f.canvas->panels()[1];
  EXPECT_EQ(f.canvas->ringFrames({panel})[0], makeRect(310, 12, 672, 285));
  // Unscrolled, the pane starts where the scroll view does (x 312 in the
  // outline) and its ring is cut at the scroll view's far edge.
  f.canvas->pan({0, 0});
  EXPECT_EQ(f.canvas->ringFrames({panel})[0], makeRect(312, 12, 672, 285));
}

}  // namespace
}  // namespace orvane
