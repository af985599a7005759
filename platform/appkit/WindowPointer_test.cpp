#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/Window.h"

namespace orvane::platform {
namespace {

class AreaView : public View {
 public:
  AreaView(Rect frame, std::vector<std::string>& log) : View(frame), log_(log) {}
  std::vector<TrackingArea> trackingAreas() const override { return areas; }
  std::vector<CursorRect> cursorRects() const override { return rects; }
  void mouseEntered(const MouseEvent& e) override { note("entered", e); }
  void mouseExited(const MouseEvent& e) override { note("exited", e); }
  void mouseMoved(const MouseEvent& e) override { note("moved", e); }
  bool acceptsFirstResponder() const override { return true; }
  std::vector<TrackingArea> areas;
  std::vector<CursorRect> rects;

 private:
  void note(const char* what, const MouseEvent& e) {
    log_.push_back(std::string(what) + " " + std::to_string(int(e.locationInWindow.x)));
  }
  std::vector<std::string>& log_;
};

MouseEvent at(double x, double y) {
  MouseEvent e;
  e.locationInWindow = {x, y};
  return e;
}

constexpr uint32_t kHover = kTrackingMouseEnteredAndExited | kTrackingMouseMoved;

TEST(WindowPointer, TrackingAreasHearThePointerWhileActive) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<AreaView>(makeRect(50, 0, 100, 100), log);
  window.contentView()->addSubview(view);
  view->areas = {{makeRect(0, 0, 50, 100), kHover | kTrackingActiveAlways, nullptr}};

  window.sendMouseEntered(at(10, 10));
  window.sendMouseMoved(at(20, 10));   // left of the view
  window.sendMouseMoved(at(60, 10));   // into the area
  window.sendMouseMoved(at(70, 10));
  window.sendMouseDragged(at(160, 10));  // drags leave areas that do not ask for them alone
  window.sendMouseMoved(at(120, 10));  // in the view, past the area
  window.sendMouseMoved(at(80, 10));
  window.sendMouseExited(at(80, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"entered 60", "moved 60", "moved 70", "exited 120", "entered 80",
                                           "moved 80", "exited 80"}));

  // Only in the key window; the visible part of the view, cut by its
  // superview.
  log.clear();
  view->areas = {{{}, kHover | kTrackingActiveInKeyWindow | kTrackingInVisibleRect, nullptr}};
  view->setFrameOrigin({150, 0});
  window.sendMouseEntered(at(160, 10));
  window.sendMouseMoved(at(170, 10));
  EXPECT_TRUE(log.empty()) << "the window is not key";
  window.makeKeyAndOrderFront();
  window.sendMouseMoved(at(199, 10));
  window.sendMouseMoved(at(201, 10));  // outside the window's content: clipped off
  EXPECT_EQ(log, (std::vector<std::string>{"entered 199", "moved 199", "exited 201"}));
}

// A drag that leaves the window keeps the view's area until the button
// comes up outside it; an area that asks for drags hears the exit at once.
TEST(WindowPointer, APointerDraggedOutOfTheWindowLeavesAreasAtTheRelease) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<AreaView>(makeRect(0, 0, 200, 100), log);
  window.contentView()->addSubview(view);
  for (const uint32_t drags : {0u, uint32_t(kTrackingEnabledDuringMouseDrag)}) {
    SCOPED_TRACE(drags);
    log.clear();
    view->areas = {{makeRect(0, 0, 200, 100), kTrackingMouseEnteredAndExited | kTrackingActiveAlways | drags, nullptr}};
    window.sendMouseEntered(at(50, 10));
    window.sendMouseDown(at(60, 10));
    window.sendMouseDragged(at(190, 10));
    window.sendMouseExited(at(190, 10));
    window.sendMouseDragged(at(230, 10));
    window.sendMouseUp(at(240, 10));
    const std::vector<std::string> expected = {"entered 50", drags == 0 ? "exited 240" : "exited 190"};
    EXPECT_EQ(log, expected);
  }
}

// A view hidden, or taken out of the window, under the pointer hears it
// leave at the pointer's next move; shown again away from the pointer it
// hears nothing more, and under it the pointer enters again.
TEST(WindowPointer, AViewThatGoesFromUnderThePointerHearsItLeave) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<AreaView>(makeRect(0, 0, 100, 100), log);
  window.contentView()->addSubview(view);
  view->areas = {{{}, kHover | kTrackingActiveAlways | kTrackingInVisibleRect, nullptr}};
  window.sendMouseEntered(at(10, 10));
  view->setHidden(true);
  window.sendMouseMoved(at(20, 10));
  window.sendMouseMoved(at(150, 10));
  view->setHidden(false);
  window.sendMouseMoved(at(160, 10));
  window.sendMouseMoved(at(30, 10));
  view->removeFromSuperview();
  window.sendMouseMoved(at(40, 10));
  window.contentView()->addSubview(view);
  window.sendMouseMoved(at(150, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"entered 10", "exited 20", "entered 30", "moved 30", "exited 40"}));
}

TEST(WindowPointer, AFirstResponderThatTakesMotionHearsEachMoveOnce) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 100, 100));
  auto view = std::make_shared<AreaView>(makeRect(0, 0, 100, 100), log);
  window.contentView()->addSubview(view);
  view->areas = {{makeRect(0, 0, 100, 100), kTrackingMouseMoved | kTrackingActiveAlways, nullptr}};
  window.setAcceptsMouseMovedEvents(true);
  ASSERT_TRUE(window.makeFirstResponder(view.get()));
  window.sendMouseMoved(at(10, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"moved 10"}));
}

TEST(WindowPointer, TheViewUnderThePointerDecidesItsShape) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto text = std::make_shared<AreaView>(makeRect(0, 0, 100, 100), log);
  text->rects = {{0, 0, 100, 100, Cursor::iBeam}, {0, 0, 10, 10, Cursor::pointingHand}};
  // A subview without rectangles shows its superview's.
  auto overlay = std::make_shared<AreaView>(makeRect(50, 50, 20, 20), log);
  text->addSubview(overlay);
  window.contentView()->addSubview(text);

  struct Case {
    Point at;
    Cursor cursor;
  } cases[] = {{{50, 20}, Cursor::iBeam}, {{5, 5}, Cursor::pointingHand}, {{55, 55}, Cursor::iBeam},
               {{150, 20}, Cursor::arrow}};
  window.sendMouseEntered(at(150, 20));
  for (const Case& c : cases) {
    window.sendMouseMoved(at(c.at.x, c.at.y));
    EXPECT_EQ(window.cursor(), c.cursor) << c.at.x << "," << c.at.y;
  }

  // An explicit shape lasts until the rectangles decide another one.
  window.sendMouseMoved(at(50, 20));
  window.setCursor(Cursor::crosshair);
  window.sendMouseMoved(at(60, 20));
  EXPECT_EQ(window.cursor(), Cursor::crosshair);
  window.sendMouseMoved(at(5, 5));
  EXPECT_EQ(window.cursor(), Cursor::pointingHand);

  // Changed rectangles count at once where the pointer is.
  text->rects = {{0, 0, 100, 100, Cursor::openHand}};
  window.invalidateCursorRects(*text);
  EXPECT_EQ(window.cursor(), Cursor::openHand);

  window.hideCursorUntilMouseMoves();
  EXPECT_TRUE(window.isCursorHidden());
  window.sendMouseMoved(at(6, 5));
  EXPECT_FALSE(window.isCursorHidden());
  window.hideCursorUntilMouseMoves();
  window.unhideCursor();
  EXPECT_FALSE(window.isCursorHidden());
}

TEST(Cursor, EveryShapeHasADesktopName) {
  EXPECT_STREQ(cursorName(Cursor::arrow), "default");
  EXPECT_STREQ(cursorName(Cursor::iBeam), "text");
  EXPECT_STREQ(cursorName(Cursor::pointingHand), "pointer");
  EXPECT_STREQ(cursorName(Cursor::resizeNorthWestSouthEast), "nwse-resize");
  EXPECT_STREQ(cursorName(Cursor::zoomOut), "zoom-out");
}

}  // namespace
}  // namespace orvane::platform
