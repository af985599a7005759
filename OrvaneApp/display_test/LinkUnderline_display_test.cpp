// The link under the pointer as a user sees it: while Ctrl is held over a
// web address or a program's hyperlink, the link is underlined, and the
// underline goes with the pointer or with Ctrl; a click with Ctrl opens it.
#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// Prints an address on row 7 from column 4 and a hyperlink on row 8 from
// column 0, with a program left running: the window's cells, once the
// text holds still.
std::optional<CellGrid> printLinks(XServer& x, ::Window window) {
  const std::optional<CellGrid> grid = measureCells(x, window);
  if (!grid) return grid;
  x.type("clear; printf '\\e[8;1Hsee https://example.com/plain here\\n"
         "\\e]8;;https://example.com/osc8\\e\\\\hyper-text\\e]8;;\\e\\\\ end'; sleep 600\n");
  if (!settledTopText(x, window)) return std::nullopt;
  return grid;
}

TEST_F(OrvaneDisplay, ALinkIsUnderlinedWhileCtrlHoldsThePointerOnIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printLinks(x, window);
  ASSERT_TRUE(grid);
  struct Link {
    int row;
    std::pair<int, int> columns;
  };
  for (const Link& link : {Link{7, {4, 29}}, Link{8, {0, 10}}}) {
    SCOPED_TRACE(link.row);
    const auto ink = [&] { return inkInCells(x, window, *grid, link.row, link.columns); };
    const auto point = [&](int column, int row) {
      const auto [px, py] = grid->at(column, row);
      moveTo(x, px, py);
    };
    point(link.columns.first + 2, link.row);
    std::this_thread::sleep_for(300ms);
    const size_t plain = ink();
    ASSERT_GT(plain, 0u);
    // Ctrl pressed with the pointer resting on the link.
    holdKey(x, XK_Control_L, true);
    EXPECT_TRUE(waitFor([&] { return ink() > plain; }, 10s)) << "not underlined while Ctrl is held";
    point(link.columns.second + 2, 12);
    EXPECT_TRUE(waitFor([&] { return ink() == plain; }, 10s)) << "still underlined after the pointer left";
    point(link.columns.first + 3, link.row);
    EXPECT_TRUE(waitFor([&] { return ink() > plain; }, 10s)) << "not underlined when the pointer came back";
    holdKey(x, XK_Control_L, false);
    EXPECT_TRUE(waitFor([&] { return ink() == plain; }, 10s)) << "still underlined after Ctrl was let go";
  }
}

// A hyperlink that wraps onto the next row is one link: while Ctrl holds
// the pointer on either of its parts, both are underlined.
TEST_F(OrvaneDisplay, AHyperlinkWrappedOntoTheNextRowIsUnderlinedOnBothRows) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("stty size >$HOME/size.part && mv $HOME/size.part $HOME/size.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); })) << "stty did not run";
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size.txt")) >> rows >> columns;
  ASSERT_GT(columns, 20);
  // Ten cells of the link end row 8 and ten begin row 9.
  x.type("clear; printf '\\e[8;" + std::to_string(columns - 9) +
         "H\\e]8;;https://example.com/wrapped\\e\\\\wrapped-link-0123456\\e]8;;\\e\\\\ end'; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, window));
  const auto first = [&] { return inkInCells(x, window, *grid, 7, {columns - 10, columns}); };
  const auto second = [&] { return inkInCells(x, window, *grid, 8, {0, 10}); };
  const size_t plainFirst = first(), plainSecond = second();
  ASSERT_GT(plainSecond, 0u);
  for (const auto& [column, row] : {std::pair{3, 8}, std::pair{columns - 7, 7}}) {
    SCOPED_TRACE(row);
    const auto [px, py] = grid->at(column, row);
    moveTo(x, px, py);
    holdKey(x, XK_Control_L, true);
    EXPECT_TRUE(waitFor([&] { return first() > plainFirst; }, 10s)) << "its first row is not underlined";
    EXPECT_TRUE(waitFor([&] { return second() > plainSecond; }, 10s)) << "its second row is not underlined";
    holdKey(x, XK_Control_L, false);
    EXPECT_TRUE(waitFor([&] { return first() == plainFirst && second() == plainSecond; }, 10s))
        << "still underlined after Ctrl was let go";
  }
}

// Parts of a hyperlink that a program printed apart under one id are one
// link: while Ctrl holds the pointer on the first, the second is
// underlined too, but not the same address printed without the id.
TEST_F(OrvaneDisplay, HyperlinkPartsPrintedApartUnderOneIdAreUnderlinedTogether) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  const std::string pair = "\\e]8;id=pair;https://example.com/pair\\e\\\\", end = "\\e]8;;\\e\\\\";
  x.type("clear; printf '\\e[8;1H" + pair + "first-part" + end + "\\e[10;1H" + pair + "later-part" + end +
         "\\e[12;1H\\e]8;;https://example.com/pair\\e\\\\other-link" + end + "'; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, window));
  const auto later = [&] { return inkInCells(x, window, *grid, 9, {0, 10}); };
  const auto other = [&] { return inkInCells(x, window, *grid, 11, {0, 10}); };
  const size_t plainLater = later(), plainOther = other();
  ASSERT_GT(plainLater, 0u);
  ASSERT_GT(plainOther, 0u);
  const auto [px, py] = grid->at(3, 7);
  moveTo(x, px, py);
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return later() > plainLater; }, 10s)) << "the later part is not underlined";
  EXPECT_EQ(other(), plainOther) << "the link without the id is underlined";
  holdKey(x, XK_Control_L, false);
  EXPECT_TRUE(waitFor([&] { return later() == plainLater; }, 10s)) << "still underlined after Ctrl was let go";
}

// A hyperlink underlined by its program is underlined twice while Ctrl
// holds the pointer on it, and once again when Ctrl is let go.
TEST_F(OrvaneDisplay, AnUnderlinedLinkIsUnderlinedTwiceWhileCtrlHoldsThePointerOnIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type(
      "clear; printf '\\e[8;1H\\e[4m\\e]8;;https://example.com/under\\e\\\\under-link\\e]8;;\\e\\\\\\e[24m "
      "end'; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, window));
  // The lines drawn across the whole link, from the middle of its row to
  // the middle of the empty row below: runs of pixel rows inked from the
  // link's first cell to its last.
  const auto strokes = [&] {
    int wx = 0, wy = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, int(grid->left), int(grid->top),
                          &wx, &wy, &child);
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> corner = x.pixels(window, size.width / 2, size.height - 20, 1, 1);
    const int width = int(10 * grid->width) - 2, height = int(grid->height);
    const std::vector<unsigned long> band =
        x.pixels(window, wx + 1, wy + int(7.5 * grid->height), width, height);
    if (corner.empty() || band.size() != size_t(width) * height) return -1;
    int count = 0;
    bool previous = false;
    for (int y = 0; y < height; ++y) {
      int inked = 0;
      for (int x0 = 0; x0 < width; ++x0)
        inked += XServer::distance(band[size_t(y) * width + x0], corner[0]) > 150;
      const bool across = inked == width;
      count += across && !previous;
      previous = across;
    }
    return count;
  };
  int now = 0;
  EXPECT_TRUE(waitFor([&] { return (now = strokes()) == 1; }, 10s)) << now << " lines under the link";
  const auto [px, py] = grid->at(3, 7);
  moveTo(x, px, py);
  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return (now = strokes()) == 2; }, 10s)) << now << " lines while Ctrl is held";
  holdKey(x, XK_Control_L, false);
  EXPECT_TRUE(waitFor([&] { return (now = strokes()) == 1; }, 10s)) << now << " lines after Ctrl was let go";
}

// Ctrl and a click open the address or hyperlink in the desktop's browser.
TEST_F(OrvaneDisplay, ACtrlClickOnALinkOpensItInTheBrowser) {
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/https");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = printLinks(x, window);
  ASSERT_TRUE(grid);
  struct Link {
    int row, column;
    std::string target;
  };
  for (const Link& link : {Link{7, 8, "https://example.com/plain"}, Link{8, 3, "https://example.com/osc8"}}) {
    SCOPED_TRACE(link.target);
    fs::remove(opened);
    const auto [px, py] = grid->at(link.column, link.row);
    moveTo(x, px, py);
    holdKey(x, XK_Control_L, true);
    EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "pointer"; }, 20s)) << pointerShape(x);
    x.button(1, true);
    x.button(1, false);
    holdKey(x, XK_Control_L, false);
    EXPECT_TRUE(waitFor([&] { return fs::exists(opened); }, 20s)) << "no browser was started";
    EXPECT_EQ(readFile(opened), link.target + "\n");
  }
}

// The window behind the one with the keyboard hears the pointer as well:
// Ctrl held over its link shows the hand there, and the pointer moved off
// the link shows the text cursor again.
TEST_F(OrvaneDisplay, ALinkInAWindowWithoutTheKeyboardShowsTheHandWhileCtrlHoldsThePointerOnIt) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const std::optional<CellGrid> grid = printLinks(x, first);
  ASSERT_TRUE(grid);
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(x.settle(second));
  // The new window opened over the first; no window manager raises the
  // first for the pointer.
  XRaiseWindow(x.display, first);
  XSync(x.display, False);
  ASSERT_TRUE(x.settle(first));
  x.focus(second);
  ASSERT_TRUE(waitFor([&] { return !x.focusIsIn(first); }));

  holdKey(x, XK_Control_L, true);
  const auto [linkX, linkY] = grid->at(8, 7);
  moveTo(x, linkX, linkY);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "pointer"; }, 20s)) << "over the link: " << pointerShape(x);
  const auto [offX, offY] = grid->at(40, 12);
  moveTo(x, offX, offY);
  EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "text"; }, 20s)) << "off the link: " << pointerShape(x);
  holdKey(x, XK_Control_L, false);
}

// The hovered link's target shows at the bottom of the pane on a
// background of its own, so that it reads over the terminal's text there.
TEST_F(OrvaneDisplay, TheHoveredLinksTargetShowsOnItsOwnBackground) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  // The last three rows red from edge to edge.
  x.type("clear; printf '\\e[8;1Hsee https://example.com/plain here'; for r in 2 1 0; do "
         "printf '\\e[%d;1H\\e[48;2;255;0;0m%*s\\e[0m' $((LINES - r)) $COLUMNS ''; done; sleep 600\n");
  const XServer::Size size = x.sizeOf(window);
  const auto isRed = [](unsigned long p) { return XServer::distance(p, 0xff0000) < 40; };
  // The lowest red line, right of where the label shows.
  int bottom = -1;
  ASSERT_TRUE(waitFor([&] {
    if (!x.settle(window)) return false;
    const std::vector<unsigned long> column = x.pixels(window, size.width * 4 / 5, 0, 1, size.height);
    for (int y = size.height - 1; y >= 0 && bottom < 0; --y)
      if (isRed(column[size_t(y)])) bottom = y;
    return bottom >= 0;
  }, 20s)) << "the red rows did not show";
  // The widest stretch of that line, left of the middle, that is not red:
  // gaps between letters drawn on the red, or the label's own box.
  const std::vector<unsigned long> line = x.pixels(window, 0, bottom, size.width / 2, 1);
  const int left = int(std::find_if(line.begin(), line.end(), isRed) - line.begin());
  ASSERT_LT(left, size.width / 4);
  const auto widestGap = [&] {
    int widest = 0, run = 0;
    for (unsigned long p : x.pixels(window, left, bottom, size.width / 2 - left, 1)) {
      run = isRed(p) ? 0 : run + 1;
      widest = std::max(widest, run);
    }
    return widest;
  };
  ASSERT_EQ(widestGap(), 0);
  const auto [linkX, linkY] = grid->at(10, 7);
  moveTo(x, linkX, linkY);
  holdKey(x, XK_Control_L, true);
  int gap = 0;
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && (gap = widestGap()) > 60; }, 20s))
      << "the widest gap in the red: " << gap << " pixels";
  holdKey(x, XK_Control_L, false);
}

}  // namespace
}  // namespace orvane::testing
