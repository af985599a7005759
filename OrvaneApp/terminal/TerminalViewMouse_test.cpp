// Pointer input into a real surface: positions flipped to the top-left,
// buttons, scrolling with its precision and momentum, leaving the pane and
// the context-menu decision.
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::MouseEvent;
using platform::ScrollEvent;
using testing::CallRecorder;
using testing::ViewFixture;

// Builds an event in window coordinates, with y counted from the bottom.
MouseEvent at(double x, double y, uint32_t flags = 0) {
  MouseEvent event;
  event.locationInWindow = {x, y};
  event.modifierFlags = flags;
  return event;
}

// The view sits at (10, 20) in the window, so a test that confused window and view coordinates
// would see wrong numbers.
struct MouseFixture : ViewFixture {
  explicit MouseFixture(std::string command = "sleep 600") : ViewFixture(std::move(command)) {
    view->setFrameOrigin({10, 20});
    enter();
  }
};

// The window point (60, 120) less the origin (10, 20) is (50, 100) in the view. The view is 300
// high, so the engine gets y = 300 - 100 = 200.
TEST(TerminalViewMouse, AClickFocusesThePaneAndMovesBeforeThePress) {
  MouseFixture f;
  CallRecorder r;
  f.view->mouseDown(at(60, 120, platform::kModifierShift));
  f.view->mouseUp(at(60, 120));
  EXPECT_EQ(f.window->firstResponder(), f.view.get());
  std::vector<std::string> order;
  for (const auto& call : r.calls) {
    if (call.name == "pos" || call.name == "button") order.push_back(call.name);
  }
  // One position and two buttons: the press sends the position first, while the release sends none
  // and happens where the pointer last was.
  EXPECT_EQ(order, (std::vector<std::string>{"pos", "button", "button"}));
  const auto pos = r.named("pos")[0];
  EXPECT_EQ(pos.a, 50);
  EXPECT_EQ(pos.b, 300 - 100) << "y from the top";
  EXPECT_EQ(pos.c, PLINKET_INPUT_MODS_SHIFT);
  const auto buttons = r.named("button");
  EXPECT_EQ(buttons[0].a, PLINKET_MOUSE_PRESS);
  EXPECT_EQ(buttons[0].b, PLINKET_MOUSE_LEFT);
  EXPECT_EQ(buttons[1].a, PLINKET_MOUSE_RELEASE);
  ASSERT_TRUE(f.view->lastMousePoint().has_value());
  // The view remembers the point unflipped, with y still 100; only the engine's copy counts from
  // the top.
  EXPECT_EQ(*f.view->lastMousePoint(), (platform::Point{50, 100}));
}

// Three button numbers, each pressed and released, make the six calls.
TEST(TerminalViewMouse, EveryOtherButtonIsTheMiddleOne) {
  MouseFixture f;
  CallRecorder r;
  for (int number : {2, 3, 4}) {
    MouseEvent event = at(30, 40);
    event.button = platform::MouseButton::other;
    event.buttonNumber = number;
    f.view->otherMouseDown(event);
    f.view->otherMouseUp(event);
  }
  const auto buttons = r.named("button");
  ASSERT_EQ(buttons.size(), 6u);
  for (const auto& b : buttons) EXPECT_EQ(b.b, PLINKET_MOUSE_MIDDLE);
}

TEST(TerminalViewMouse, ScrollsCarryPrecisionAndMomentum) {
  using Momentum = TerminalView::ScrollMomentum;
  // Precise deltas are doubled and wheel notches pass unchanged. In mods, bit 0 is precision and
  // the momentum starts at bit 1: ended is 4, so a precise one gives 1 | 4 << 1 = 0x9, and an
  // imprecise cancelled, 5, gives 0xa.
  struct Case {
    double dy;
    bool precise;
    Momentum momentum;
    double sent;
    uint32_t mods;
  } cases[] = {
      {3, true, Momentum::none, 6, 0x1},       {1, false, Momentum::none, 1, 0x0},
      {2, true, Momentum::began, 4, 0x3},      {2, true, Momentum::changed, 4, 0x7},
      {2, true, Momentum::ended, 4, 0x9},      {-1, false, Momentum::cancelled, -1, 0xa},
  };
  MouseFixture f;
  CallRecorder r;
  for (const Case& c : cases) {
    ScrollEvent event;
    event.deltaY = c.dy;
    // Half of dy, so that swapped axes would show: a precise 3 arrives as x 3 and y 6.
    event.deltaX = c.dy / 2;
    event.hasPreciseScrollingDeltas = c.precise;
    f.view->scroll(event, c.momentum);
  }
  const auto scrolls = r.named("scroll");
  ASSERT_EQ(scrolls.size(), std::size(cases));
  for (size_t i = 0; i < scrolls.size(); ++i) {
    EXPECT_EQ(scrolls[i].b, cases[i].sent) << i;
    EXPECT_EQ(scrolls[i].a, cases[i].sent / 2) << i;
    EXPECT_EQ(scrolls[i].c, cases[i].mods) << i;
  }
}

TEST(TerminalViewMouse, APanningCanvasTakesTheScroll) {
  struct Panel : testing::PlainPanel {
    // Takes the scroll only when both modifiers are held; Command alone must still reach the
    // engine.
    bool panScroll(const ScrollEvent& event, TerminalView&) override {
      const uint32_t both = platform::kModifierCommand | platform::kModifierOption;
      return (event.modifierFlags & both) == both;
    }
  };
  MouseFixture f;
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  // The view finds its host through panel(), so it has to sit inside the panel before scrolling.
  panel->addSubview(f.view);
  CallRecorder r;
  ScrollEvent event;
  event.deltaY = 1;
  event.modifierFlags = platform::kModifierCommand | platform::kModifierOption;
  f.view->scrollWheel(event);
  EXPECT_EQ(r.count("scroll"), 0u);
  event.modifierFlags = platform::kModifierCommand;
  f.view->scrollWheel(event);
  EXPECT_EQ(r.count("scroll"), 1u);
}

TEST(TerminalViewMouse, LeavingThePaneForgetsThePointer) {
  MouseFixture f;
  // The environment reports Option while the exit event below carries no modifiers, which shows
  // that leaving reads the environment and not the event.
  f.environment->modifiers = platform::kModifierOption;
  f.view->mouseMoved(at(40, 50));
  // Recording starts after the move, so the position counted next comes from the modifier change
  // alone.
  CallRecorder r;
  f.view->flagsChanged(testing::key(kKeyLeftCommand, "", "", platform::kModifierCommand | kDeviceLeftCommand));
  ASSERT_EQ(r.count("pos"), 1u) << "a modifier change re-sends the position";
  EXPECT_FALSE(f.view->linkHoverCommandHeld()) << "Super is the desktop's, not the link's";
  f.view->flagsChanged(testing::key(kKeyLeftControl, "", "", platform::kModifierControl | kDeviceLeftControl));
  EXPECT_TRUE(f.view->linkHoverCommandHeld());

  r.clear();
  f.view->mouseExited(at(0, 0));
  ASSERT_EQ(r.count("pos"), 1u);
  EXPECT_EQ(r.named("pos")[0].a, -1);
  EXPECT_EQ(r.named("pos")[0].b, -1);
  EXPECT_EQ(r.named("pos")[0].c, PLINKET_INPUT_MODS_ALT) << "the modifiers held now";
  EXPECT_FALSE(f.view->lastMousePoint().has_value());

  r.clear();
  // With the point forgotten there is no position to send again, so a modifier change outside the
  // pane stays silent. Sending one would bring the hover back.
  f.view->flagsChanged(testing::key(kKeyLeftCommand, "", "", 0));
  EXPECT_EQ(r.count("pos"), 0u);
}

// The second command prints the escape sequence that turns on mouse reporting and then sleeps, so
// the program keeps tracking the mouse.
TEST(TerminalViewMouse, ControlClickShowsTheMenuUnlessTheProgramTracksTheMouse) {
  struct Case {
    const char* command;
    bool menu;
  } cases[] = {{"sleep 600", true}, {"sh -c 'printf \"\\033[?1000h\"; exec sleep 600'", false}};
  for (const Case& c : cases) {
    MouseFixture f(c.command);
    if (!c.menu) {
      // The program runs on its own time, so the click has to wait until the engine has read the
      // sequence.
      ASSERT_TRUE(testing::tickUntil([&] { return plinket_surface_mouse_captured(f.view->surface()); }));
    }
    CallRecorder r;
    EXPECT_EQ(f.view->menuForEvent(at(30, 40, platform::kModifierControl), false), c.menu);
    // The menu takes the release, so the view gives it to the engine.
    const auto buttons = r.named("button");
    // With the menu, the engine gets a right press and its release from the one call. When the
    // program tracks the mouse, menuForEvent returns before sending anything and leaves the click
    // to mouseDown.
    ASSERT_EQ(buttons.size(), c.menu ? 2u : 0u) << c.command;
    if (c.menu) {
      EXPECT_EQ(buttons[0].b, PLINKET_MOUSE_RIGHT);
      EXPECT_EQ(buttons[0].a, PLINKET_MOUSE_PRESS);
      EXPECT_EQ(buttons[1].b, PLINKET_MOUSE_RIGHT);
      EXPECT_EQ(buttons[1].a, PLINKET_MOUSE_RELEASE);
    }
    EXPECT_FALSE(f.view->menuForEvent(at(30, 40), false)) << "a plain click shows no menu";
  }
}

// Nothing tracks the mouse here, so the press is offered to the engine and then falls through to
// the menu. The pane takes the keyboard before that.
TEST(TerminalViewMouse, ASecondaryClickTheEngineDoesNotTakeShowsTheMenu) {
  MouseFixture f;
  f.view->rightMouseDown(at(30, 40));
  EXPECT_EQ(f.window->firstResponder(), f.view.get());
  EXPECT_TRUE(f.view->menuForEvent(at(30, 40), true));

  // This fixture never calls enter(), so its view has no surface. The release is then skipped and
  // the menu shown all the same.
  ViewFixture without;
  EXPECT_TRUE(without.view->menuForEvent(at(30, 40), true)) << "without a surface the menu still shows";
}

TEST(TerminalViewMouse, TheTrackingAreaAndCursorCoverTheView) {
  MouseFixture f;
  // Installed with the view: the one area the window tracks.
  const auto installed = f.view->trackingAreas();
  ASSERT_EQ(installed.size(), 1u);
  // 643 is the four flags of kInVisibleRectTracking combined, so dropping or adding one fails
  // here.
  EXPECT_EQ(installed[0].options, 643u);
  EXPECT_EQ(installed[0].owner, f.view.get());
  // Updating again replaces the stored area instead of adding a second.
  f.view->updateTrackingAreas();
  ASSERT_TRUE(f.view->trackingArea().has_value());
  EXPECT_EQ(f.view->trackingArea()->options, 643u);
  EXPECT_EQ(f.view->trackingArea()->owner, f.view.get());
  const auto rects = f.view->cursorRects();
  ASSERT_EQ(rects.size(), 1u);
  // The rect takes the view's full width, and its cursor is the view's current pointer.
  EXPECT_EQ(rects[0].width, 400);
  EXPECT_EQ(rects[0].cursor, platform::Cursor::iBeam);
}

}  // namespace
}  // namespace orvane
