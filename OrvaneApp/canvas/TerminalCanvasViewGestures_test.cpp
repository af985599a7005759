/*
 * Drives the canvas's gesture handlers on a fixture whose fake host counts overview toggles and
 * window moves and records dismissals. Some tests call the canvas directly, while others send
 * events through a platform window, so that hit testing decides whether the pane or the canvas
 * gets them. Most results are read back as the viewport's left edge, usually after a pan to 3000
 * in a 6000-point column, which leaves room to move both ways. The glide test also replaces the
 * media clock, the motion setting and the frame source, and puts back the two that are shared
 * beyond its fixture.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::MouseEvent;
using platform::ScrollEvent;
using canvas_test::CanvasFixture;
using PanCursor = TerminalCanvasView::PanCursor;

constexpr uint32_t kCommandOption = platform::kModifierCommand | platform::kModifierOption;
constexpr uint32_t kCtrlShiftAlt = platform::kModifierControl | platform::kModifierShift | platform::kModifierOption;

// The steps of one gesture add up: -0.07 twice gives -0.14, short of the threshold, and a further
// -0.02 gives -0.16, past it.
TEST(TerminalCanvasViewGestures, AClosingPinchOpensTheOverviewOncePerGesture) {
  CanvasFixture f;
  f.canvas->magnify(-0.07, true);
  f.canvas->magnify(-0.07, false);
  EXPECT_EQ(f.host->overviewToggles, 0);
  f.canvas->magnify(-0.02, false);
  EXPECT_EQ(f.host->overviewToggles, 1);
  // After the toggle the sum is infinite, so no finite step can bring it below the threshold.
  // Marking the overview closed before the next step shows that this latch, not the open overview,
  // holds the count at 1.
  f.canvas->magnify(-0.5, false);
  f.host->overviewOpen = false;
  f.canvas->magnify(-0.5, false);
  EXPECT_EQ(f.host->overviewToggles, 1);
  // A beginning gesture resets the sum to zero before its own step is added, which also ends the
  // latch. The next line begins again, so the 0.4 spread is not set against its -0.2.
  f.canvas->magnify(0.4, true);  // spreading does nothing
  f.canvas->magnify(-0.2, true);
  EXPECT_EQ(f.host->overviewToggles, 2);
  // Already open: a new pinch leaves it alone.
  f.canvas->magnify(-0.2, true);
  EXPECT_EQ(f.host->overviewToggles, 2);
}

// Pinches and swipes cannot be made through XTEST: the desktop's gestures
// are checked here from the window's events, which the GTK backend makes
// from GtkGestureZoom's scale and GtkGestureSwipe's velocity.
TEST(TerminalCanvasViewGestures, PinchesAndSwipesOverAPaneReachTheCanvasThroughTheWindow) {
  CanvasFixture f;
  // The canvas's hit test returns nothing until the host shows it, so without a selection no event
  // would reach the pane or the canvas.
  f.host->selected = f.canvas.get();
  f.addTerminal("wide", 6000);
  platform::Window window(platform::makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  f.canvas->pan({3000, 0});
  const platform::Point overPane{500, 300};
  // Makes sure that the point really lies on a pane; otherwise the test would pass without showing
  // that the gestures get past one.
  ASSERT_NE(dynamic_cast<canvas_test::FakeTerminal*>(window.hitTest(overPane)), nullptr);

  // Scales of 0.95, 0.88 and 0.84 as GTK gives them: steps of magnification.
  double previous = 1;
  bool first = true;
  for (double scale : {0.95, 0.88, 0.84}) {
    // Only the first step may begin the gesture: if each one did, the sum would restart every time
    // and never reach the threshold.
    window.sendMagnify({overPane, platform::eventMagnification(previous, scale), std::exchange(first, false)});
    previous = scale;
  }
  EXPECT_EQ(f.host->overviewToggles, 1);

  // Fingers moving right: the columns to the left come into view.
  const auto right = platform::eventSwipeDirection(900, 40);
  ASSERT_TRUE(right);
  window.sendSwipe({overPane, 0, false, right->x, right->y});
  // A swipe moves by 0.8 of the viewport's width: 980 * 0.8 = 784, so the left edge goes from 3000
  // to 2216.
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784);
  EXPECT_FALSE(platform::eventSwipeDirection(60, 50)) << "too slow for a swipe";
  const auto up = platform::eventSwipeDirection(30, -500);
  ASSERT_TRUE(up);
  window.sendSwipe({overPane, 0, false, up->x, up->y});
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784) << "a vertical swipe does not pan";
}

// A swipe's pan glides over 0.16 s on the display's frames; with
// animations off in the settings, or reduced motion on the desktop, it
// jumps there at once.
TEST(TerminalCanvasViewGestures, AnAnimatedPanGlidesUnlessAnimationsAreOff) {
  auto clock = std::make_shared<platform::TestMediaClock>();
  platform::MediaClock::install(clock);
  // A copy of the shared motion hooks, kept because the next lines replace one of them with a
  // lambda that refers to a local of this test.
  const AmbientMotion::System desktop = AmbientMotion::system();
  bool reduced = false;
  AmbientMotion::system().reduceMotion = [&] { return reduced; };
  CanvasFixture f;
  f.addTerminal("wide", 6000);
  std::function<bool()> frame;
  // Keeps the step instead of running it, so the test decides when a frame happens. Returning true
  // tells the pan that frames will come; on false it would drop the glide and jump.
  f.canvas->eachFrame = [&](std::function<bool()> step) {
    frame = std::move(step);
    return true;
  };
  f.canvas->pan({3000, 0});
  ASSERT_EQ(f.canvas->viewport().minX(), 3000) << "a plain pan jumps";

  f.canvas->swipe(1);
  ASSERT_TRUE(frame);
  EXPECT_EQ(f.canvas->viewport().minX(), 3000) << "nothing moves before the first frame";
  // 0.04 s of 0.16 s is t = 0.25, which eases to 2 * 0.25 * 0.25 = 0.125. The canvas has then gone
  // 98 of the 784 points and stands near 2902, within the loose bounds below.
  clock->advance(0.04);
  EXPECT_TRUE(frame());
  const double quarter = f.canvas->viewport().minX();
  EXPECT_LT(quarter, 3000);
  EXPECT_GT(quarter, 2616);
  // A layout in between keeps the pan going.
  f.canvas->arrangeColumns();
  EXPECT_TRUE(f.canvas->isPanning());
  clock->advance(0.12);
  // The step returns false once the motion is finished, which is how the frame source learns to
  // stop calling it.
  EXPECT_FALSE(frame()) << "the last frame";
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784);
  // A plain pan, even to where the canvas stands, stops a glide: the
  // position it sets is the one that stays.
  f.canvas->swipe(-1);
  // No frame has run since the swipe, so the canvas still stands at this very position. The pan
  // must drop the glide before it finds that there is nothing to move.
  f.canvas->pan({3000 - 784, 0});
  EXPECT_FALSE(f.canvas->isPanning());
  clock->advance(0.16);
  // The frame source may still hold the old step; with the motion gone it has to leave the
  // position alone.
  frame();
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784);

  // Each round turns off just one of the two conditions for a glide, so either must be enough to
  // make the pan jump. Clearing the stored step first keeps one from an earlier swipe from
  // counting as a new glide.
  for (const bool settingsOff : {true, false}) {
    frame = nullptr;
    f.settings->animates = !settingsOff;
    reduced = !settingsOff;
    f.canvas->swipe(-1);
    EXPECT_FALSE(frame) << (settingsOff ? "animations off" : "reduced motion");
    EXPECT_EQ(f.canvas->viewport().minX(), 3000);
    f.canvas->pan({3000 - 784, 0});
  }
  // The replaced hook refers to a local variable and the clock is installed for the whole process,
  // so both are put back before later tests run.
  AmbientMotion::system() = desktop;
  platform::MediaClock::install(nullptr);
}

TEST(TerminalCanvasViewGestures, EscapeLeavesPanModeOrDiscardsTheOverview) {
  CanvasFixture f;
  // With neither pan mode nor the overview active the call reports that it did nothing, and the
  // host is not asked to dismiss.
  EXPECT_FALSE(f.canvas->cancelInteraction());
  EXPECT_TRUE(f.host->dismissals.empty());
  f.canvas->togglePan();
  EXPECT_EQ(f.canvas->panCursor(), PanCursor::openHand);
  EXPECT_TRUE(f.canvas->cancelInteraction());
  EXPECT_FALSE(f.canvas->panMode());
  EXPECT_EQ(f.canvas->panCursor(), PanCursor::none);
  f.host->overviewOpen = true;
  EXPECT_TRUE(f.canvas->cancelInteraction());
  // Leaving pan mode also sends the host a discarding dismissal, although no overview was open
  // then, hence two entries. The plain dismissal below passes false instead.
  EXPECT_EQ(f.host->dismissals, (std::vector<bool>{true, true}));
  f.canvas->dismissOverview();
  EXPECT_FALSE(f.host->dismissals.back());
}

TEST(TerminalCanvasViewGestures, SwipesAndScrollsPan) {
  struct Case {
    const char* name;
    double dx, dy;
    bool precise;
    bool overPane;
    uint32_t modifiers;
    bool panMode, swipeToPan;
    double expectedX;  // from 3000; equal means the pane scrolls
  };
  // A wheel step counts 20 points and a precise delta 1, so 2 steps lead to 3000 - 40 = 2960 and 2
  // precise points to 2998. Over chrome the larger axis wins, so -3 vertically gives 3003. Over a
  // pane only the horizontal delta pans: with the chord held, 0.5 steps give 2990 although the
  // vertical delta is larger.
  const Case cases[] = {
      {"wheel step", 2, 0, false, false, 0, false, true, 2960},
      {"trackpad", 2, 0, true, false, 0, false, true, 2998},
      {"vertical over chrome", 1, -3, true, false, 0, false, true, 3003},
      {"vertical over a pane", 1, -3, true, true, 0, false, true, 3000},
      {"horizontal over a pane", 4, 1, true, true, 0, false, true, 2996},
      {"horizontal, swipes off", 4, 1, true, true, 0, false, false, 3000},
      {"swipes off, pan mode", 4, 1, true, true, 0, true, false, 2996},
      {"swipes off, command option", 0.5, 3, false, true, kCommandOption, false, false, 2990},
      {"swipes off, ctrl shift alt", 0.5, 3, false, true, kCtrlShiftAlt, false, false, 2990},
      {"command alone", 4, 1, true, true, platform::kModifierCommand, false, false, 3000},
  };
  for (const Case& c : cases) {
    CanvasFixture f;
    f.addTerminal("wide", 6000);
    f.canvas->pan({3000, 0});
    if (c.panMode) f.canvas->togglePan();
    f.canvas->setSwipeToPan(c.swipeToPan);
    const ScrollEvent e{{0, 0}, c.dx, c.dy, c.precise, c.modifiers};
    if (c.overPane) {
      // The return value says whether the canvas took the event, so it has to agree with whether
      // the case expects any movement.
      EXPECT_EQ(f.canvas->panScrollOverPane(e), c.expectedX != 3000) << c.name;
    } else {
      f.canvas->scrollWheel(e);
    }
    EXPECT_EQ(f.canvas->viewport().minX(), c.expectedX) << c.name;
  }

  CanvasFixture f;
  f.addTerminal("wide", 6000);
  f.canvas->pan({3000, 0});
  f.canvas->swipe(1);  // 0.8 of the 980-point viewport
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784);
  f.canvas->toggleSwipes();
  f.canvas->swipe(-1);
  EXPECT_EQ(f.canvas->viewport().minX(), 3000 - 784);
  f.canvas->panScroll({{0, 0}, -1e9, 0, true, 0}, true);
  EXPECT_EQ(f.canvas->viewport().maxX(), f.canvas->document().bounds().size.width);  // clamped at the end
}

TEST(TerminalCanvasViewGestures, PanModeCapturesClicksAndDragsTheDocument) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 3000);
  platform::Window window(platform::makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  // This runs before the canvas is selected, so the hit test gives up without looking at the
  // panes.
  EXPECT_EQ(f.canvas->hitTest({500, 300}), nullptr);  // not the selected workspace
  f.host->selected = f.canvas.get();
  EXPECT_EQ(f.canvas->hitTest({500, 300}), a.get());
  EXPECT_FALSE(f.canvas->panCursorRect());
  window.sendMouseEntered(MouseEvent{{500, 300}});
  EXPECT_EQ(window.cursor(), platform::Cursor::arrow);
  // The hand shows where the pointer rests as soon as pan mode is on.
  f.canvas->togglePan();
  EXPECT_EQ(f.canvas->panCursorRect(), f.canvas->scrollView().frame());
  EXPECT_EQ(window.cursor(), platform::Cursor::openHand);
  f.canvas->pan({500, 0});
  window.sendMouseMoved(MouseEvent{{520, 310}});
  EXPECT_EQ(window.cursor(), platform::Cursor::openHand) << "over the pane, the canvas's hand";

  // Window coordinates grow upward; the canvas is flipped. The press over
  // the pane is the canvas's, not the pane's.
  window.sendMouseDown(MouseEvent{{500, 300}});
  EXPECT_EQ(f.canvas->panCursor(), PanCursor::closedHand);
  EXPECT_EQ(window.cursor(), platform::Cursor::closedHand);
  window.sendMouseDragged(MouseEvent{{400, 280}});
  // The drag is measured from the press, at x 500 with the document at 500: moving to 400 gives
  // 500 - (400 - 500) = 600. The next move, to 450, gives 550 from the same start rather than
  // adding to 600.
  EXPECT_EQ(f.canvas->viewport().minX(), 600);
  window.sendMouseDragged(MouseEvent{{450, 280}});
  EXPECT_EQ(f.canvas->viewport().minX(), 550);
  EXPECT_EQ(window.cursor(), platform::Cursor::closedHand) << "the drag keeps the closed hand";
  window.sendMouseUp(MouseEvent{{450, 280}});
  EXPECT_EQ(f.canvas->panCursor(), PanCursor::openHand);
  EXPECT_EQ(window.cursor(), platform::Cursor::openHand);
  // The release cleared the start of the drag, so a late drag event no longer moves the document.
  window.sendMouseDragged(MouseEvent{{0, 280}});
  EXPECT_EQ(f.canvas->viewport().minX(), 550);
  EXPECT_EQ(a->presses, 0);
  f.canvas->togglePan();
  EXPECT_EQ(window.cursor(), platform::Cursor::arrow) << "out of pan mode, the pane's shape again";
  f.canvas->togglePan();

  // With the overview open, panes take their clicks again.
  f.host->overviewOpen = true;
  // Pan mode is on again here, yet the pane is hit, because the open overview is checked before
  // pan mode.
  EXPECT_EQ(f.canvas->hitTest({500, 300}), a.get());
  EXPECT_EQ(f.host->windowMoves, 0);
  // Two points below the top of a 600-point window; in the flipped canvas that is y = 2, above the
  // terminal area's top inset, so the press goes to the host as a window move.
  f.canvas->mouseDown(MouseEvent{{500, 598}});  // the band above the terminal area
  EXPECT_EQ(f.host->windowMoves, 1);
}

TEST(TerminalCanvasViewGestures, CommandOptionDragsOverAPanePanWithoutPanMode) {
  CanvasFixture f;
  f.host->selected = f.canvas.get();
  auto a = f.addTerminal("a", 3000);
  platform::Window window(platform::makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  // Sends press, drag and release with the same flags, 100 points to the left. Drags that pan add
  // up over the test: the viewport stays at 0 without modifiers, then goes to 100 and to 200.
  const auto dragBy100 = [&](uint32_t flags) {
    window.sendMouseDown(MouseEvent{{500, 300}, platform::MouseButton::left, 0, 1, flags});
    window.sendMouseDragged(MouseEvent{{400, 300}, platform::MouseButton::left, 0, 1, flags});
    window.sendMouseUp(MouseEvent{{400, 300}, platform::MouseButton::left, 0, 1, flags});
  };
  dragBy100(0);
  EXPECT_EQ(f.canvas->viewport().minX(), 0);
  EXPECT_EQ(a->presses, 1);
  dragBy100(kCommandOption);
  EXPECT_EQ(f.canvas->viewport().minX(), 100);
  EXPECT_EQ(a->presses, 1) << "the pane took a press that pans";
  // Outside pan mode the release brings back no cursor, not the open hand.
  EXPECT_EQ(f.canvas->panCursor(), PanCursor::none);
  dragBy100(kCtrlShiftAlt);
  EXPECT_EQ(f.canvas->viewport().minX(), 200) << "Linux's mapping of the chord pans too";
}

TEST(TerminalCanvasViewGestures, TheOverviewHidesTheContent) {
  CanvasFixture f;
  f.addTerminal("a");
  f.canvas->setHidesTerminals(true);
  EXPECT_TRUE(f.canvas->scrollView().isHidden());
  EXPECT_TRUE(f.canvas->pinnedDocument().isHidden());
  EXPECT_TRUE(f.canvas->focusFrame().isHiddenOrHasHiddenAncestor());
  f.canvas->setHidesTerminals(false);
  EXPECT_FALSE(f.canvas->scrollView().isHidden());
  // Showing the content again does not show the pinned document while no column is pinned; it
  // appears only after the pin below.
  EXPECT_TRUE(f.canvas->pinnedDocument().isHidden());
  EXPECT_FALSE(f.canvas->focusFrame().isHiddenOrHasHiddenAncestor());
  f.canvas->setPinned(true, 0);
  f.canvas->setHidesTerminals(false);
  EXPECT_FALSE(f.canvas->pinnedDocument().isHidden());
  // Fading leaves the panes and the focus frame shown but transparent.
  const auto alphas = [&] {
    return std::vector<double>{f.canvas->scrollView().alphaValue(), f.canvas->pinnedDocument().alphaValue(),
                               f.canvas->focusFrame().superview()->alphaValue()};
  };
  f.canvas->setFadesTerminals(true);
  EXPECT_EQ(alphas(), (std::vector<double>{0, 0, 0}));
  EXPECT_FALSE(f.canvas->scrollView().isHidden());
  f.canvas->setFadesTerminals(false);
  EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1}));
}

}  // namespace
}  // namespace orvane
