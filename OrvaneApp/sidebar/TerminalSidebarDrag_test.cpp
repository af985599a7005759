/*
 * Exercises the sidebar drag at two levels: a bare Gesture is fed hand-made events while its
 * clicks and updates are recorded, and a whole track() drag runs against a list in a platform
 * window. In the second kind press() calls track() directly and send() passes the later events
 * through the window, where the running gesture takes them. The outcome is read from the host's
 * recorded moves, the drop marker's superview and the text pasted into a fake pane.
 */
#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"

#include "OrvaneApp/sidebar/TerminalSidebarView_test_util.h"
#include "platform/appkit/Application.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::terminal_sidebar_test {
namespace {

using platform::Event;
using platform::EventType;

Event mouse(EventType type, Point location) {
  Event e;
  e.type = type;
  e.mouse.locationInWindow = location;
  return e;
}

TEST(TerminalSidebarDragGestureTest, ClickOrDrag) {
  struct Case {
    const char* what;
    bool startsDragging;
    std::vector<Event> events;
    int clicks;
    std::vector<std::pair<Point, bool>> updates;
  };
  Event escape;
  escape.type = EventType::keyDown;
  escape.key.keyCode = TerminalSidebarDrag::escapeKeyCode;
  // A copy of the Escape event with another key code, so the code alone decides whether a key ends
  // the gesture.
  Event otherKey = escape;
  otherKey.key.keyCode = 38;
  // Distances count from the press at {0, 0}: {3, 4} is sqrt(9 + 16) = 5 points away and already a
  // drag, while {4.9, 0} stays a click without updates. A release that ends a drag reports its
  // point with final true. In the last case the other key changes nothing, Escape ends the gesture
  // without a final update, and the release at {20, 0} is ignored.
  const Case cases[] = {
      {"press and release", false, {mouse(EventType::leftMouseUp, {0, 0})}, 1, {}},
      {"4.9 points is still a click",
       false,
       {mouse(EventType::leftMouseDragged, {4.9, 0}), mouse(EventType::leftMouseUp, {4.9, 0})},
       1,
       {}},
      {"5 points make a drag",
       false,
       {mouse(EventType::leftMouseDragged, {3, 4}), mouse(EventType::leftMouseUp, {3, 4})},
       0,
       {{{3, 4}, false}, {{3, 4}, true}}},
      {"a drag from the first event", true, {mouse(EventType::leftMouseUp, {1, 0})}, 0, {{{1, 0}, true}}},
      {"Escape drops nothing",
       false,
       {mouse(EventType::leftMouseDragged, {10, 0}), otherKey, escape,
        mouse(EventType::leftMouseUp, {20, 0})},
       0,
       {{{10, 0}, false}}},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    std::vector<std::pair<Point, bool>> updates;
    TerminalSidebarDrag::Gesture gesture(
        {0, 0}, c.startsDragging, [&] { ++clicks; },
        [&](Point p, bool final) { updates.emplace_back(p, final); });
    for (const Event& e : c.events) gesture.handle(e, e.mouse.locationInWindow);
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(updates, c.updates) << c.what;
    EXPECT_TRUE(gesture.hasEnded()) << c.what;
  }
}

// idle() is called here in place of the timer. Before the threshold is passed it reports nothing;
// afterwards it sends the last point again, so {0, 8} is recorded once for the event and once for
// the idle call.
TEST(TerminalSidebarDragGestureTest, RestingPointerRepeatsTheLastPlace) {
  std::vector<Point> updates;
  TerminalSidebarDrag::Gesture gesture({0, 0}, false, {}, [&](Point p, bool) { updates.push_back(p); });
  gesture.idle();
  EXPECT_TRUE(updates.empty());
  gesture.handle(mouse(EventType::leftMouseDragged, {0, 8}), {0, 8});
  gesture.idle();
  EXPECT_EQ(updates, (std::vector<Point>{{0, 8}, {0, 8}}));
}

// A row of 200 by 300 is cut to 200 by 180, the height limit. A view without width gives no window
// at all, so callers must expect null.
TEST(TerminalSidebarDragTest, PictureShowsTheTopOfTallRows) {
  View row(platform::makeRect(0, 0, 200, 300));
  auto picture = TerminalSidebarDrag::makePreview(row, std::nullopt);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->contentRect().size, (platform::Size{200, 180}));
  EXPECT_EQ(picture->contentView()->alphaValue(), TerminalSidebarDrag::pictureAlpha);
  EXPECT_EQ(picture->contentView()->hitTest({5, 5}), nullptr);
  View empty(platform::makeRect(0, 0, 0, 10));
  EXPECT_FALSE(TerminalSidebarDrag::makePreview(empty, std::nullopt));
}

struct TerminalSidebarDragListTest : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    a = terminal("a");
    b = terminal("b");
    first = addWorkspace({a});
    second = addWorkspace({b}, "Two");
    refresh();
    window.setContentView(list);
    window.orderFront();
    window.displayIfNeeded();
  }
  // Detaches the list before the window member is destroyed; the list itself belongs to the base
  // fixture.
  void TearDown() override { window.setContentView(nullptr); }
  // A point of the list in window coordinates.
  Point at(double y) { return list->convertPointTo({100, y}, nullptr); }
  void press(double y) {
    const Event down = mouse(EventType::leftMouseDown, at(y));
    TerminalSidebarDrag::track(
        a, list, list->table().cellView(1), std::nullopt, down, [this] { ++clicks; },
        [this] { ++dragStarts; });
  }
  void send(EventType type, Point location) { window.sendEvent(mouse(type, location)); }

  platform::Window window{platform::makeRect(0, 0, 260, 400)};
  std::shared_ptr<FakePane> a, b;
  std::shared_ptr<TestWorkspace> first, second;
  int clicks = 0;
  int dragStarts = 0;
};

// The second drag event is still over the same header and must not report another start. The null
// in the expected move means no pane to insert before, so the pane goes to the end of the second
// workspace.
TEST_F(TerminalSidebarDragListTest, DropOnTheListMovesThePane) {
  const double headerTwo = list->table().rectOfRow(2).minY();
  press(50);
  send(EventType::leftMouseDragged, at(headerTwo + 10));
  EXPECT_EQ(dragStarts, 1);
  EXPECT_EQ(list->dropMarker().superview(), &list->table());
  EXPECT_TRUE(list->dropMarker().isHeader);
  send(EventType::leftMouseDragged, at(headerTwo + 12));
  EXPECT_EQ(dragStarts, 1);
  send(EventType::leftMouseUp, at(headerTwo + 12));
  EXPECT_EQ(host->moves, (std::vector<FakeHost::Move>{{a.get(), second.get(), nullptr}}));
  EXPECT_EQ(list->dropMarker().superview(), nullptr);
  EXPECT_EQ(clicks, 0);
}

TEST_F(TerminalSidebarDragListTest, EscapeAndMissingSurfaceMoveNothing) {
  const double headerTwo = list->table().rectOfRow(2).minY();
  press(50);
  send(EventType::leftMouseDragged, at(headerTwo + 10));
  Event escape;
  escape.type = EventType::keyDown;
  escape.key.keyCode = TerminalSidebarDrag::escapeKeyCode;
  window.sendEvent(escape);
  EXPECT_EQ(list->dropMarker().superview(), nullptr);
  // Escape has already ended the gesture, so this release must not drop the pane.
  send(EventType::leftMouseUp, at(headerTwo + 10));
  EXPECT_TRUE(host->moves.empty());

  // The same path without Escape: with the pane's surface flag off, even a full release over the
  // header moves nothing.
  a->surface = false;
  press(50);
  send(EventType::leftMouseDragged, at(headerTwo + 10));
  send(EventType::leftMouseUp, at(headerTwo + 10));
  EXPECT_TRUE(host->moves.empty());
}

TEST_F(TerminalSidebarDragListTest, LeavingTheWindowEndsTheDrag) {
  const double headerTwo = list->table().rectOfRow(2).minY();
  const Point over = at(headerTwo + 10);
  press(50);
  send(EventType::leftMouseDragged, over);
  EXPECT_EQ(list->dropMarker().superview(), &list->table());
  // Takes the list out of its window in mid-drag; the release that follows must find no drop to
  // make.
  window.setContentView(nullptr);
  send(EventType::leftMouseUp, over);
  EXPECT_EQ(list->dropMarker().superview(), nullptr);
  EXPECT_TRUE(host->moves.empty());
}

TEST_F(TerminalSidebarDragListTest, DropOnATerminalPastesTheIdentifier) {
  auto target = std::make_shared<FakePane>(TerminalSidebarPane::Kind::terminal, "target");
  // Spans x from 400 to 600 on the screen. The dragging window has its origin at {0, 0}, so its
  // point {450, 100} is the same screen point, 50 points into this window.
  platform::Window other(platform::makeRect(400, 0, 200, 200));
  other.setContentView(target);
  other.orderFront();
  press(50);
  // Far outside the list: over the other window, in this window's terms.
  send(EventType::leftMouseDragged, {450, 100});
  send(EventType::leftMouseUp, {450, 100});
  EXPECT_EQ(target->pasted, (std::vector<std::string>{a->paneIdentifier()}));
  EXPECT_TRUE(host->moves.empty());
  other.setContentView(nullptr);
}

TEST_F(TerminalSidebarDragListTest, RestingNearTheEdgeKeepsScrolling) {
  for (int i = 0; i < 8; ++i) addWorkspace({terminal("t"), terminal("u")});
  refresh();
  platform::TestClock clock;
  press(50);
  // The pointer is 5 points from the end of the 400-point window. The drag event scrolls 12 points
  // by itself, and the tick below adds 12 more without any new event.
  send(EventType::leftMouseDragged, at(395));
  const double after = list->visibleRect().origin.y;
  EXPECT_EQ(after, 12);
  clock.advance(std::chrono::milliseconds(50));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(list->visibleRect().origin.y, 24);
  send(EventType::leftMouseUp, at(395));
}

}  // namespace
}  // namespace orvane::terminal_sidebar_test
