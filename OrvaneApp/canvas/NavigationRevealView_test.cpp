/*
 * Drives the two edge strips with synthetic mouse events and checks the navigation settings left
 * on a real canvas. The strips ask for the selected canvas through a callback, so a test can swap
 * it or set it to null between events. Most tests follow one press from mouseDown through drags to
 * mouseUp; the later ones check the texts, cursor, menu and placement that depend on how much of
 * the bar is shown. Expected drag results come from the settings at the press plus one step from
 * 16 points and two from 40.
 */
#include "OrvaneApp/canvas/NavigationRevealView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::MouseEvent;
using canvas_test::CanvasFixture;
using Position = CanvasNavigationSettings::Position;
using Style = CanvasNavigationSettings::Style;
using Cursor = platform::Cursor;

// Base members are built first, so `canvas` exists when `selected` copies its pointer. The strips
// capture `this` and read `selected` at call time, which is why assigning it later takes effect
// without rebuilding them.
struct RevealFixture : CanvasFixture {
  TerminalCanvasView* selected = canvas.get();
  NavigationRevealView top{Position::top, [this] { return selected; }};
  NavigationRevealView bottom{Position::bottom, [this] { return selected; }};

  // Always makes the bar visible. A test that needs a hidden bar with a known side and style calls
  // this first and then hides it.
  void show(Position position, Style style) {
    canvas->setNavigationSettings({true, position, CanvasNavigationSettings::Icons::remote, style});
  }
  // Window coordinates grow upward: a drag down lowers y.
  static MouseEvent at(double y, int clicks = 1) { return MouseEvent{{50, y}, platform::MouseButton::left, 0, clicks}; }
  // Presses at y 300 and moves to 300 plus each offset, so offsets are measured from the press and
  // not from the previous move. There is no release: the strip is still tracking when this
  // returns, and the caller sends mouseUp if it needs one.
  void drag(NavigationRevealView& strip, std::initializer_list<double> ys) {
    strip.mouseDown(at(300));
    for (double y : ys) strip.mouseDragged(at(300 + y));
  }
  const CanvasNavigationSettings& nav() const { return canvas->navigationSettings(); }
};

TEST(NavigationRevealView, DoubleClickShowsAHiddenBarOnItsSideOnly) {
  RevealFixture f;
  // Changes the style away from labels while the bar stays hidden, so the test can tell that a
  // double click keeps the stored style.
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  f.bottom.mouseDown(RevealFixture::at(300, 2));
  EXPECT_TRUE(f.nav().isVisible);
  EXPECT_EQ(f.nav().position, Position::bottom);
  EXPECT_EQ(f.nav().style, Style::line);
  EXPECT_FALSE(f.bottom.isTracking());

  // The bar is now visible at the bottom. A double click on the other strip must not move it,
  // since that gesture only shows a hidden bar.
  f.top.mouseDown(RevealFixture::at(300, 2));
  EXPECT_EQ(f.nav().position, Position::bottom);
}

TEST(NavigationRevealView, DragStepsDependOnlyOnTheDistanceFromThePress) {
  struct Case {
    const char* name;
    Position side;
    std::pair<Position, Style> start;
    bool startVisible;
    std::initializer_list<double> dys;  // upward positive
    CanvasNavigationSettings expected;
  };
  using I = CanvasNavigationSettings::Icons;
  // Levels on the strip's own side are 0 for no bar, 1 for line and 2 for labels. From labels at
  // the top, up 20 gives 2 - 1 = line and up 45 gives 2 - 2 = hidden. A top bar counts as level 0
  // for the bottom strip, so up 45 there gives 0 + 2 = labels at the bottom, while down 45 clamps
  // at 0 and leaves the top bar untouched. Hiding keeps the style from the press, so a labels bar
  // that passes through line is stored as labels again.
  const Case cases[] = {
      {"top labels up 20: line", Position::top, {Position::top, Style::labels}, true, {-5, 20}, {true, Position::top, I::remote, Style::line}},
      {"top labels up 45: hidden", Position::top, {Position::top, Style::labels}, true, {45}, {false, Position::top, I::remote, Style::labels}},
      {"top hidden down 20: line", Position::top, {Position::top, Style::labels}, false, {-20}, {true, Position::top, I::remote, Style::line}},
      {"top hidden down 45: labels", Position::top, {Position::top, Style::line}, false, {-45}, {true, Position::top, I::remote, Style::labels}},
      {"back within 16: restored", Position::top, {Position::top, Style::labels}, false, {-45, -10}, {false, Position::top, I::remote, Style::labels}},
      {"short drag: nothing", Position::top, {Position::top, Style::labels}, true, {15.9}, {true, Position::top, I::remote, Style::labels}},
      {"bottom up 45 moves a top bar", Position::bottom, {Position::top, Style::line}, true, {45}, {true, Position::bottom, I::remote, Style::labels}},
      {"bottom line down 20: hidden", Position::bottom, {Position::bottom, Style::line}, true, {-20}, {false, Position::bottom, I::remote, Style::line}},
      {"further out than hidden clamps", Position::bottom, {Position::top, Style::line}, true, {-45}, {true, Position::top, I::remote, Style::line}},
  };
  for (const Case& c : cases) {
    RevealFixture f;
    f.show(c.start.first, c.start.second);
    // Hiding comes after show() so that the side and style of the case stay stored behind the
    // hidden bar.
    if (!c.startVisible) f.canvas->setNavigationVisible(false);
    NavigationRevealView& strip = c.side == Position::top ? f.top : f.bottom;
    f.drag(strip, c.dys);
    EXPECT_TRUE(strip.isTracking()) << c.name;
    EXPECT_EQ(f.nav(), c.expected) << c.name;
    // The release is 300 points below the press, far past both step distances. The settings must
    // still match afterwards, so only drag events may apply a step.
    strip.mouseUp(RevealFixture::at(0));
    EXPECT_FALSE(strip.isTracking()) << c.name;
    EXPECT_EQ(f.nav(), c.expected) << c.name;
  }
}

TEST(NavigationRevealView, TheOwnerDecidesWhenItListens) {
  RevealFixture f;
  std::vector<CanvasNavigationSettings> wishes;
  // With this callback set, the canvas reports the wanted settings instead of applying them, so
  // the bar stays hidden through the whole drag.
  f.canvas->onNavigationSettingsChange = [&](const CanvasNavigationSettings& s) { wishes.push_back(s); };
  f.drag(f.top, {-20, -45});
  EXPECT_FALSE(f.nav().isVisible);
  // Each move that crosses a step reports once: 20 down asks for line, 45 down for labels. The
  // size is asserted first because the lines below index the list.
  ASSERT_EQ(wishes.size(), 2u);
  EXPECT_EQ(wishes[0].style, Style::line);
  // Still measured against the settings at the press, not the wish.
  EXPECT_EQ(wishes[1].style, Style::labels);
}

TEST(NavigationRevealView, APressWithoutACanvasDoesNothingUntilReleased) {
  RevealFixture f;
  f.selected = nullptr;
  f.top.mouseDown(RevealFixture::at(300));
  // The canvas is back before the drag, and 50 points down would be two steps. Nothing may happen,
  // because the press found no settings to measure from.
  f.selected = f.canvas.get();
  f.top.mouseDragged(RevealFixture::at(250));
  EXPECT_FALSE(f.nav().isVisible);
  f.top.mouseUp(RevealFixture::at(250));
  EXPECT_FALSE(f.top.isTracking());
  // Shows that the fruitless press left nothing behind: after its release the strip works
  // normally.
  f.top.mouseDown(RevealFixture::at(300, 2));
  EXPECT_TRUE(f.nav().isVisible);
}

TEST(NavigationRevealView, ToolTipLabelAndCursorFollowTheLevel) {
  RevealFixture f;
  // The two heights differ on purpose. The 6-point strip expects a cursor area of full height in
  // each case, while the 10-point one expects 6 without a bar on its side and 10 with one.
  f.top.setFrame(makeRect(0, 0, 300, 6));
  f.bottom.setFrame(makeRect(0, 0, 300, 10));
  // The ASSERT inside returns from this lambda only, so the test goes on with the next expectation
  // after a wrong count.
  const auto expect = [&](NavigationRevealView& strip, const std::string& tip, const std::string& label, Cursor cursor,
                          double cursorHeight) {
    strip.describe();
    EXPECT_EQ(strip.toolTip(), tip);
    EXPECT_EQ(strip.accessibilityLabel(), label);
    const std::vector<platform::CursorRect> rects = strip.cursorRects();
    ASSERT_EQ(rects.size(), 1u) << tip;
    EXPECT_EQ(rects[0].cursor, cursor) << tip;
    EXPECT_EQ(makeRect(rects[0].x, rects[0].y, rects[0].width, rects[0].height),
              makeRect(0, 0, 300, cursorHeight))
        << tip;
  };
  expect(f.top, "Drag down: line, then labels · Double-click: show navigation", "Show navigation", Cursor::resizeDown, 6);
  expect(f.bottom, "Drag up: line, then labels · Double-click: show navigation", "Show navigation", Cursor::resizeUp, 6);

  // A line bar is the middle level and can go either way, hence the two-way cursor. The opposite
  // strip is still at level 0, but since a bar is visible elsewhere its text offers a move and no
  // double click.
  f.show(Position::top, Style::line);
  expect(f.top, "Drag up: hide navigation · Drag down: labels", "Resize or hide navigation", Cursor::resizeUpDown, 6);
  expect(f.bottom, "Drag up: move navigation here", "Move navigation here", Cursor::resizeUp, 6);

  // Labels are the highest level, so the text and the cursor offer only the way out of the canvas.
  f.show(Position::bottom, Style::labels);
  expect(f.bottom, "Drag down: line, then hide navigation", "Resize or hide navigation", Cursor::resizeDown, 10);
  expect(f.top, "Drag down: move navigation here", "Move navigation here", Cursor::resizeDown, 6);

  // With no bar here, a strip of 3 points is too short for any cursor area, and the height must
  // stop at 0 instead of going negative.
  f.bottom.setFrame(makeRect(0, 0, 300, 3));
  f.canvas->setNavigationVisible(false);
  EXPECT_EQ(f.bottom.cursorRects()[0].height, 0);
  // Without a selected canvas the strip describes itself as it does for a hidden bar.
  f.selected = nullptr;
  expect(f.top, "Drag down: line, then labels · Double-click: show navigation", "Show navigation", Cursor::resizeDown, 6);
}

TEST(NavigationRevealView, MenuIsTheWorkspaceMenuEitherWay) {
  RevealFixture f;
  int built = 0;
  f.canvas->workspaceMenu = [&] {
    ++built;
    return std::vector<CanvasDividerView::MenuItem>{{"Rename", [] {}}};
  };
  ASSERT_TRUE(f.top.menu().has_value());
  EXPECT_EQ(f.top.menu()->front().title, "Rename");
  f.show(Position::top, Style::labels);
  // The canvas offers no reveal menu while its bar is visible, yet the strip still answers with
  // the workspace menu below.
  EXPECT_FALSE(f.canvas->navigationRevealMenu().has_value());
  EXPECT_EQ(f.bottom.menu()->size(), 1u);
  // Two calls on the top strip and one on the bottom make three. The menu is built anew for each
  // request, and the refused reveal menu never ran the builder.
  EXPECT_EQ(built, 3);
  f.selected = nullptr;
  EXPECT_FALSE(f.top.menu().has_value());
}

TEST(NavigationRevealView, TheShownCanvasPlacesTheStripsByTheBarsSide) {
  RevealFixture f;
  f.host->reveals = {&f.top, &f.bottom};
  f.top.setHidden(true);
  f.canvas->layout();
  EXPECT_TRUE(f.top.isHidden());  // a background canvas leaves them alone
  // From here on the canvas is the selected one, so its layout may place, unhide and describe the
  // strips.
  f.host->selected = f.canvas.get();

  // The terminal area without the frame's top and bottom insets. It is recomputed on each call
  // because showing or moving the bar changes the metrics.
  const auto inner = [&] {
    const CanvasMetrics m = f.canvas->metrics();
    const platform::Rect a = m.terminalArea();
    return makeRect(a.minX(), a.minY() + m.frameInsets().top, a.size.width,
                    a.size.height - m.frameInsets().top - m.frameInsets().bottom);
  };
  f.canvas->layout();
  platform::Rect in = inner();
  EXPECT_FALSE(f.top.isHidden());
  // With the bar hidden, the top strip lies wholly inside the inner area, and the bottom one ends
  // at 590 + 10 = 600.
  EXPECT_EQ(f.top.frame(), makeRect(in.minX(), in.minY(), in.size.width, 6));
  EXPECT_EQ(f.bottom.frame(), makeRect(in.minX(), 590, in.size.width, 10));
  EXPECT_EQ(f.top.toolTip(), "Drag down: line, then labels · Double-click: show navigation");

  f.show(Position::bottom, Style::line);
  f.canvas->layout();
  in = inner();
  // Beside a visible bar the strip straddles the edge: 2 points reach into the inner area and the
  // other 4 of its 6 lie on the bar's side.
  EXPECT_EQ(f.bottom.frame(), makeRect(in.minX(), in.maxY() - 2, in.size.width, 6));
  EXPECT_EQ(f.top.toolTip(), "Drag down: move navigation here");

  // A strip being dragged stays where it is.
  f.top.mouseDown(RevealFixture::at(300));
  f.show(Position::top, Style::labels);
  // Taken after the bar has moved but before the layout, so the comparison shows that the layout
  // itself left the tracking strip alone.
  const platform::Rect held = f.top.frame();
  f.canvas->layout();
  EXPECT_EQ(f.top.frame(), held);
  f.top.mouseUp(RevealFixture::at(300));
  f.canvas->layout();
  // Once released, the strip is placed again, now mirrored: 4 points on the bar above the inner
  // area and 2 inside. The vertical edge needs a fresh inner(), since the bar has changed sides;
  // the horizontal values are reused.
  EXPECT_EQ(f.top.frame(), makeRect(in.minX(), inner().minY() - 4, in.size.width, 6));
}

}  // namespace
}  // namespace orvane
