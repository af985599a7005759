// What a program that tracks the mouse hears beyond a plain click: moves
// with no button held, the held modifiers, wheel notches and the pixel
// encoding; and how Shift takes the pointer back for a selection unless
// the program asks for Shift itself.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <tuple>

#include "OrvaneApp/display_test/MouseRecorder_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class MouseReportsDisplay : public OrvaneDisplay {
 protected:
  void click(unsigned button) {
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  }
  void clickHolding(KeySym modifier, unsigned button) {
    holdKey(x, modifier, true);
    click(button);
    holdKey(x, modifier, false);
  }
};

// Each case turns its modes on, acts at cells of row 4 and waits until the
// program has heard `heard`.
TEST_F(MouseReportsDisplay, AProgramHearsMovesModifiersAndTheWheelInTheModesItAskedFor) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  const auto cell = [&](int column) { return grid->at(column, 3); };
  const struct {
    const char* name;
    std::string modes;
    std::function<void()> act;
    std::string heard;
  } cases[] = {
      {"a move with no button held, in any-motion mode", "\\e[?1003h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         moveTo(x, cell(8).first, cell(8).second);
       },
       esc + "[<35;9;4M"},
      {"a Ctrl-click", "\\e[?1000h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         clickHolding(XK_Control_L, Button1);
       },
       esc + "[<16;6;4M" + esc + "[<16;6;4m"},
      {"an Alt-click", "\\e[?1000h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         clickHolding(XK_Alt_L, Button1);
       },
       esc + "[<8;6;4M" + esc + "[<8;6;4m"},
      {"a wheel notch up and one down", "\\e[?1000h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         click(Button4);
         click(Button5);
       },
       esc + "[<64;6;4M" + esc + "[<65;6;4M"},
      {"the back button, as the middle one", "\\e[?1000h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         click(8);
       },
       esc + "[<1;6;4M" + esc + "[<1;6;4m"},
      {"a Ctrl wheel notch", "\\e[?1000h\\e[?1006h",
       [&] {
         moveTo(x, cell(5).first, cell(5).second);
         clickHolding(XK_Control_L, Button5);
       },
       esc + "[<81;6;4M"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path heard = home / ("heard" + std::to_string(run++) + ".txt");
    x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '" + c.modes + "')\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
    c.act();
    EXPECT_TRUE(waitFor([&] { return readFile(heard).find(c.heard) != std::string::npos; }, 20s))
        << "the program heard: " << readFile(heard);
    x.type("q");
    // Keys typed before it ends would be read as the program's.
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
  }
}

// A drag that goes on past the terminal's edges is heard at the grid's
// nearest cell: beyond the window's bottom right corner, and at its top
// left corner, where the release is heard too.
TEST_F(MouseReportsDisplay, ADragPastTheTerminalsEdgesIsHeardAtTheNearestCell) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), 0, 0, &left, &top, &child);
  const XServer::Size size = x.sizeOf(window);
  const int right = left + size.width + 30, bottom = top + size.height + 30;
  if (right >= DisplayWidth(x.display, DefaultScreen(x.display)) ||
      bottom >= DisplayHeight(x.display, DefaultScreen(x.display))) {
    GTEST_SKIP() << "no room beyond the window";
  }
  const fs::path heard = home / "heard.txt";
  x.type("stty size >$HOME/size; python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1002h\\e[?1006h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size")) >> rows >> columns;
  ASSERT_GT(rows * columns, 0);
  const std::string esc = "\x1b";
  const std::string corner = std::to_string(columns) + ";" + std::to_string(rows);
  const auto [fromX, fromY] = grid->at(5, 3);
  moveTo(x, fromX, fromY);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XSync(x.display, False);
  // Each move once the one before was heard: the toolkit merges moves.
  const std::string pressed = esc + "[<0;6;4M";
  const std::string out = pressed + esc + "[<32;" + corner + "M";
  moveTo(x, right, bottom);
  EXPECT_TRUE(waitFor([&] { return readFile(heard) == out; })) << "the program heard: " << readFile(heard);
  const std::string back = out + esc + "[<32;1;1M";
  moveTo(x, left + 1, top + 1);
  EXPECT_TRUE(waitFor([&] { return readFile(heard) == back; })) << "the program heard: " << readFile(heard);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  EXPECT_TRUE(waitFor([&] { return readFile(heard) == back + esc + "[<0;1;1m"; }))
      << "the program heard: " << readFile(heard);
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
}

// In the pixel encoding a click reports the pointer's pixel from the
// grid's top-left corner, and a move within one cell is still heard.
TEST_F(MouseReportsDisplay, ThePixelEncodingReportsThePixelUnderThePointer) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1003h\\e[?1016h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  const auto [atX, atY] = grid->at(5, 3);
  // Moves that come together are taken as one.
  moveTo(x, atX - 2, atY);
  ASSERT_TRUE(waitFor([&] { return !readFile(heard).empty(); }, 20s));
  moveTo(x, atX, atY);
  ASSERT_TRUE(waitFor([&] { return std::ranges::count(readFile(heard), 'M') == 2; }, 20s)) << readFile(heard);
  click(Button1);
  EXPECT_TRUE(waitFor([&] { return readFile(heard).ends_with("m"); }, 20s)) << readFile(heard);
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
  // The moves, the press and the release, each with its pixel.
  std::vector<std::tuple<int, int, int, char>> reports;
  std::istringstream in(readFile(heard));
  int code = 0, px = 0, py = 0;
  char escape = 0, bracket = 0, less = 0, semi1 = 0, semi2 = 0, final = 0;
  while (in >> std::noskipws >> escape >> bracket >> less >> code >> semi1 >> px >> semi2 >> py >> final) {
    ASSERT_EQ(std::string({escape, bracket, less, semi1, semi2}), "\x1b[<;;");
    reports.emplace_back(code, px, py, final);
  }
  ASSERT_GE(reports.size(), 4u) << readFile(heard);
  const auto near = [&](int got, double expected) { return std::abs(got - expected) <= 1.5; };
  const auto [lastMoveCode, lastMoveX, lastMoveY, lastMoveFinal] = reports[reports.size() - 3];
  const auto [pressCode, pressX, pressY, pressFinal] = reports[reports.size() - 2];
  const auto [releaseCode, releaseX, releaseY, releaseFinal] = reports.back();
  EXPECT_EQ(lastMoveCode, 35);
  EXPECT_TRUE(near(lastMoveX, atX - grid->left)) << lastMoveX << " for " << atX - grid->left;
  const auto [beforeCode, beforeX, beforeY, beforeFinal] = reports[reports.size() - 4];
  EXPECT_EQ(beforeCode, 35);
  EXPECT_TRUE(near(beforeX, atX - 2 - grid->left)) << beforeX;
  EXPECT_EQ(std::tuple(pressCode, pressFinal, releaseCode, releaseFinal), std::tuple(0, 'M', 0, 'm'));
  EXPECT_TRUE(near(pressX, atX - grid->left)) << pressX << " for " << atX - grid->left;
  EXPECT_TRUE(near(pressY, atY - grid->top)) << pressY << " for " << atY - grid->top;
  EXPECT_EQ(std::pair(releaseX, releaseY), std::pair(pressX, pressY));
}

// A program that asks for focus reports hears the keyboard go, to another
// program or to another pane of the window, and come back.
TEST_F(MouseReportsDisplay, AProgramHearsTheFocusGoAndComeBack) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  const struct {
    const char* name;
    std::function<void()> away, back;
  } cases[] = {
      {"another program",
       [&] {
         XSetInputFocus(x.display, None, RevertToNone, CurrentTime);
         XSync(x.display, False);
       },
       [&] { x.focus(window); }},
      {"another pane", [&] { x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d); },
       [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft); }},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path heard = home / ("heard" + std::to_string(run++) + ".txt");
    x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1004h')\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
    c.away();
    EXPECT_TRUE(waitFor([&] { return readFile(heard) == esc + "[O"; }, 20s)) << readFile(heard);
    c.back();
    EXPECT_TRUE(waitFor([&] { return readFile(heard) == esc + "[O" + esc + "[I"; }, 20s)) << readFile(heard);
    x.type("q");
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
  }
}

// With a program tracking the mouse, a drag with Shift held selects text
// as it would with no program there, and the program hears none of it.
TEST_F(MouseReportsDisplay, ShiftTakesThePointerBackFromAProgramForASelection) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1002h\\e[?1006h\\e[4;1Hshifted words')\n");
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(heard); }));
  const auto [fromX, fromY] = grid->at(0, 3);
  const auto [toX, toY] = grid->at(6, 3);
  holdKey(x, XK_Shift_L, true);
  moveTo(x, fromX - int(grid->width / 3), fromY);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XSync(x.display, False);
  moveTo(x, (fromX + toX) / 2, fromY);
  moveTo(x, toX + int(grid->width / 3), toY);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  holdKey(x, XK_Shift_L, false);
  std::optional<std::string> selected;
  EXPECT_TRUE(other.pumpUntil([&] { return (selected = other.readText(true)) == "shifted"; }))
      << "the primary selection holds: " << selected.value_or("nothing");
  // A plain click after it is the first the program hears.
  moveTo(x, toX, toY);
  click(Button1);
  const std::string plain = esc + "[<0;7;4M" + esc + "[<0;7;4m";
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(heard).find(plain) != std::string::npos; }))
      << "the program heard: " << readFile(heard);
  EXPECT_EQ(readFile(heard), plain);
  x.type("q");
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(heard.string() + ".done"); }));
}

// A program that asks for Shift (XTSHIFTESCAPE) hears a Shift-click, with
// Shift among its modifiers, in place of a selection.
TEST_F(MouseReportsDisplay, AProgramThatAsksForShiftHearsAShiftClick) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '\\e[?1000h\\e[?1006h\\e[>1s')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  const auto [cellX, cellY] = grid->at(6, 3);
  moveTo(x, cellX, cellY);
  clickHolding(XK_Shift_L, Button1);
  const std::string shifted = "\x1b[<4;7;4M\x1b[<4;7;4m";
  EXPECT_TRUE(waitFor([&] { return readFile(heard).find(shifted) != std::string::npos; }))
      << "the program heard: " << readFile(heard);
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
}

// At twice the scale a window started afresh has the rows it has at scale
// one, and the columns that fit the screen, its cells twice the pixels; a click anywhere on the grid, the
// last cell too, is heard at the cell under the pointer, and a drag moves
// from cell to cell as the pointer does.
TEST_F(MouseReportsDisplay, AtScaleTwoAClickIsHeardAtTheCellUnderThePointer) {
  // The pixels from the grid's left edge to the window's right edge.
  const auto across = [&](::Window window, const CellGrid& grid) {
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), 0, 0, &left, &top, &child);
    return x.sizeOf(window).width - (grid.left - left);
  };
  std::optional<CellGrid> single;
  std::pair<int, int> singleSize;
  double singleAcross = 0;
  {
    App app(home, {{"GDK_SCALE", "1"}});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(runTyped("stty size >$HOME/size"));
    std::istringstream(readFile(home / "size")) >> singleSize.first >> singleSize.second;
    single = measureCells(x, window);
    ASSERT_TRUE(single);
    singleAcross = across(window, *single);
  }
  // Started afresh, not from the frame the first one left.
  ASSERT_TRUE(fs::remove(defaultsFile(home)));
  presetBoolean(home, "OrvaneWelcomeDontShowAgain", true);

  App app(home, {{"GDK_SCALE", "2"}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("stty size >$HOME/size"));
  std::pair<int, int> size;
  std::istringstream(readFile(home / "size")) >> size.first >> size.second;
  const std::optional<CellGrid> grid = measureCells(x, window, 2);
  ASSERT_TRUE(grid);
  EXPECT_EQ(size.first, singleSize.first) << "rows";
  // The screen, half as wide in points, may take columns away; those left
  // fill the window's width, with what is beside them (the scrollbar, the
  // padding) twice the pixels.
  EXPECT_LE(size.second, singleSize.second);
  EXPECT_NEAR(across(window, *grid) - size.second * grid->width,
              2 * (singleAcross - singleSize.second * single->width), grid->width)
      << size.second << " columns";
  EXPECT_NEAR(grid->width, 2 * single->width, 0.2);
  EXPECT_NEAR(grid->height, 2 * single->height, 0.2);

  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  const auto report = [&](int code, int column, int row, char final) {
    return esc + "[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) + final;
  };
  const fs::path clicks = home / "clicks.txt";
  x.type("python3 $HOME/mouse.py " + clicks.string() + " $(printf '\\e[?1000h\\e[?1006h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(clicks); }));
  std::string heard;
  for (const auto& [column, row] : {std::pair(5, 3), std::pair(41, 17), std::pair(size.second - 1, size.first - 1)}) {
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    const auto [atX, atY] = grid->at(column, row);
    moveTo(x, atX, atY);
    click(Button1);
    heard += report(0, column, row, 'M') + report(0, column, row, 'm');
    EXPECT_TRUE(waitFor([&] { return readFile(clicks) == heard; }, 20s)) << "the program heard: " << readFile(clicks);
    heard = readFile(clicks);
  }
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(clicks.string() + ".done"); }));

  const fs::path drag = home / "drag.txt";
  x.type("python3 $HOME/mouse.py " + drag.string() + " $(printf '\\e[?1002h\\e[?1006h')\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(drag); }));
  const auto [fromX, fromY] = grid->at(2, 5);
  moveTo(x, fromX, fromY);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XSync(x.display, False);
  std::string dragged = report(0, 2, 5, 'M');
  ASSERT_TRUE(waitFor([&] { return readFile(drag) == dragged; })) << "the program heard: " << readFile(drag);
  // Each move once the one before was heard: the toolkit merges moves.
  for (const auto& [column, row] : {std::pair(3, 5), std::pair(9, 6)}) {
    const auto [toX, toY] = grid->at(column, row);
    moveTo(x, toX, toY);
    dragged += report(32, column, row, 'M');
    EXPECT_TRUE(waitFor([&] { return readFile(drag) == dragged; })) << "the program heard: " << readFile(drag);
    dragged = readFile(drag);
  }
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  dragged += report(0, 9, 6, 'm');
  EXPECT_TRUE(waitFor([&] { return readFile(drag) == dragged; })) << "the program heard: " << readFile(drag);
  x.type("q");
  ASSERT_TRUE(waitFor([&] { return fs::exists(drag.string() + ".done"); }));
}

}  // namespace
}  // namespace orvane::testing
