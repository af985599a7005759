// The pointer as a user of the running application meets it: a program
// that turns on mouse reporting hears a click at the cell under it, a
// click on the line a marked prompt is typing reaches the shell, the
// right button, or Ctrl where no link is, opens the terminal's menu, and
// its Look Up hands the word to the desktop's dictionary; the wheel scrolls the history, or sends
// arrows to a full-screen program; typing hides the pointer where the
// settings ask for it.
#include <utility>

#include "OrvaneApp/display_test/MouseRecorder_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// Drags reported in SGR, as printf writes them.
constexpr const char* kDrags = "\\e[?1002h\\e[?1006h";

// The sidebar's rail, left of the terminal: its buttons, the activity
// count of a running command among them, stand out as text does.
constexpr int kRailWidth = 44;

// The leftmost pixel of text in the terminal's area (text stands out from
// the background, where panels and margins differ from it only a little),
// in root coordinates.
std::optional<std::pair<int, int>> firstDrawn(XServer& x, ::Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.display, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(x.display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long background = XGetPixel(image, attributes.width / 2, attributes.height - 20);
  std::optional<std::pair<int, int>> found;
  for (int y = attributes.height / 8; y < attributes.height - 8; ++y) {
    for (int x0 = kRailWidth + 4; x0 < attributes.width - 8 && (!found || x0 < found->first); ++x0) {
      if (XServer::distance(XGetPixel(image, x0, y), background) > 200) {
        found = {x0, y};
        break;
      }
    }
  }
  XDestroyImage(image);
  if (!found) return std::nullopt;
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), found->first, found->second, &rootX, &rootY,
                        &child);
  return std::pair{rootX, rootY};
}

// firstDrawn once the screen is ready: when it reads the same twice.
std::optional<std::pair<int, int>> settledFirstDrawn(XServer& x, ::Window window) {
  std::optional<std::pair<int, int>> glyph, before;
  const bool settled = waitFor([&] {
    std::this_thread::sleep_for(500ms);
    before = std::exchange(glyph, firstDrawn(x, window));
    return glyph && glyph == before;
  });
  return settled ? glyph : std::nullopt;
}

void click(XServer& x, int rootX, int rootY, unsigned button) {
  XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
  XSync(x.display, False);
  std::this_thread::sleep_for(100ms);
  XTestFakeButtonEvent(x.display, button, True, CurrentTime);
  XTestFakeButtonEvent(x.display, button, False, CurrentTime);
  XSync(x.display, False);
}

TEST_F(OrvaneDisplay, AProgramThatReportsTheMouseHearsAClickAtTheCellUnderIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // The screen then holds one glyph, an X at row 4, column 6, and the
  // cursor after it.
  std::ofstream(home / "report.sh") << "printf '\\e[?1000h\\e[?1006h\\n\\n\\n     X'; cat -v >$HOME/mouse.txt\n";
  x.type("clear; bash report.sh\n");
  const std::optional<std::pair<int, int>> glyph = settledFirstDrawn(x, window);
  ASSERT_TRUE(glyph);
  // Inside the X's cell: a little right of and below its leftmost pixel.
  click(x, glyph->first + 2, glyph->second + 3, Button1);
  std::this_thread::sleep_for(300ms);
  x.key(XK_Return, false);
  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "mouse.txt").find('\n') != std::string::npos; }));
  EXPECT_EQ(readFile(home / "mouse.txt"), "^[[<0;6;4M^[[<0;6;4m\n");
}

// A shell that marks its prompt says how a click on the line being typed
// reaches it: as arrow keys that move the cursor to the cell (cl=line), or
// as a click report of that cell (click_events=1).
TEST_F(OrvaneDisplay, AClickOnTheLineBeingTypedReachesTheShellAsItsPromptAsks) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::pair<const char*, const char*> cases[] = {{"cl=line", "^[[D\n"}, {"click_events=1", "^[[<0;7;4M\n"}};
  for (const auto& [option, heard] : cases) {
    SCOPED_TRACE(option);
    fs::remove(home / "heard.txt");
    fs::remove(home / "marked");
    // The prompt starts at row 4; typed input holds an X in column 7, the
    // cursor after it. The last case's X stands at the same place: the
    // click waits until the terminal has answered after this prompt's mark.
    std::ofstream(home / "prompt.sh") << "printf '\\n\\n\\n\\e]133;A;" << option
                                      << "\\a\\e]133;B\\a      X\\e[5n'; IFS= read -rs -d n r; : >$HOME/marked; "
                                         "cat -v >$HOME/heard.txt\n";
    x.type("clear; bash prompt.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "marked"); }));
    const std::optional<std::pair<int, int>> glyph = settledFirstDrawn(x, window);
    ASSERT_TRUE(glyph);
    // The click's bytes go to the shell before the keys that follow it.
    click(x, glyph->first + 2, glyph->second + 3, Button1);
    x.key(XK_Return, false);
    x.chord({XK_Control_L}, XK_d);
    ASSERT_TRUE(waitFor([&] { return readFile(home / "heard.txt").find('\n') != std::string::npos; }));
    EXPECT_EQ(readFile(home / "heard.txt"), heard);
  }
}

// The middle of the window, in root coordinates.
std::pair<int, int> middleOf(XServer& x, ::Window window) {
  const XServer::Size size = x.sizeOf(window);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), size.width / 2, size.height / 2, &rootX,
                        &rootY, &child);
  return {rootX, rootY};
}

// A menu opened over the window; Escape closes it, and the keyboard goes
// back to the window (the server has no window manager to give it back).
::testing::AssertionResult menuOpenedAndClosed(XServer& x, pid_t pid, ::Window window) {
  if (!waitFor([&] { return x.windowsOf(pid).size() == 2; }, 20s))
    return ::testing::AssertionFailure() << "no menu opened";
  x.key(XK_Escape, false);
  if (!waitFor([&] { return x.windowsOf(pid).size() == 1; }, 20s))
    return ::testing::AssertionFailure() << "the menu stayed";
  x.focus(window);
  return ::testing::AssertionSuccess();
}

// A program names the pointer's shape (OSC 22); the desktop's own cursor
// of that name shows over the terminal.
TEST_F(OrvaneDisplay, AProgramsPointerShapeShowsAsTheDesktopsCursor) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), 200, 200, &rootX, &rootY, &child);
  // Still cursors: an animated one (wait, progress) has no name to read back.
  // Another name of a shape shows that shape, and shapes that look alike
  // keep their own names; no name at all, or a full reset, goes back to
  // the text cursor. A program that takes the mouse gets the arrow, and
  // gives the text cursor back when it lets the mouse go.
  const auto named = [](const std::string& name) { return "\\e]22;" + name + "\\e\\\\"; };
  const std::pair<std::string, const char*> cases[] = {
      {named("zoom-in"), "zoom-in"}, {named("help"), "help"}, {named("cell"), "cell"},
      {named("question_arrow"), "help"}, {named("dnd-no-drop"), "no-drop"}, {named("not-allowed"), "not-allowed"},
      {named("ew-resize"), "ew-resize"}, {named("ns-resize"), "ns-resize"}, {named("col-resize"), "col-resize"},
      {named(""), "text"}, {named("help"), "help"}, {"\\ec", "text"}, {named("help") + "\\e[?1002h", "default"},
      {"\\e[?1002l", "text"}};
  for (const auto& [printed, shape] : cases) {
    x.type("printf '" + printed + "'\n");
    moveTo(x, rootX + 1, rootY);
    moveTo(x, rootX, rootY);
    EXPECT_TRUE(waitFor([&] { return pointerShape(x) == shape; }, 20s))
        << "'" << printed << "': the pointer is " << pointerShape(x);
  }
}

// With hiding while typing turned on in an imported settings file, a key
// typed over the terminal hides the pointer (the desktop's cursor has no
// name then); a move, or a wheel notch, shows the text cursor again.
TEST_F(OrvaneDisplay, TypingHidesThePointerUntilItMovesOrTheWheelTurns) {
  presetSettings(home, {"--mouse-hide-while-typing=true"});
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto shown = [&](const std::string& shape, const char* after) {
    return waitFor([&] { return pointerShape(x) == shape; }, 20s) ? ::testing::AssertionSuccess()
                                                                   : ::testing::AssertionFailure()
                                                                         << after << " left the pointer " << pointerShape(x);
  };
  x.pointerAt(window, 301, 200);
  x.pointerAt(window, 300, 200);
  ASSERT_TRUE(shown("text", "entering the terminal"));
  x.key(XK_a, false);
  EXPECT_TRUE(shown("", "typing"));
  x.pointerAt(window, 304, 200);
  EXPECT_TRUE(shown("text", "a move"));
  x.key(XK_b, false);
  ASSERT_TRUE(shown("", "typing"));
  x.button(5, true);
  x.button(5, false);
  EXPECT_TRUE(shown("text", "a wheel notch"));
}

TEST_F(OrvaneDisplay, TheRightButtonOpensTheTerminalsMenu) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), 200, 200, &rootX, &rootY, &child);
  click(x, rootX, rootY, Button3);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "no menu opened";
  // Escape closes it and the terminal has the keys again (the server has
  // no window manager to give the window its focus back).
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s));
  x.focus(window);
  x.type("echo back >$HOME/back.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "back.txt") == "back\n"; }));
}

// The terminal's menu is open when its shell ends: the menu goes with the
// pane, and the pane beside it takes the keys.
TEST_F(OrvaneDisplay, TheTerminalsMenuGoesWhenItsShellEnds) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/closing.id; until [ -e $HOME/leave ]; do sleep 0.1; done; exit\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "closing.id").ends_with("\n"); })) << "no second pane";
  const auto [rootX, rootY] = middleOf(x, window);
  // The new pane stands right of the first.
  click(x, rootX + x.sizeOf(window).width / 4, rootY, Button3);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "no menu opened";
  std::ofstream(home / "leave").flush();
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the menu stayed";
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/left.id\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left.id").ends_with("\n"); })) << "the keys were lost";
  EXPECT_NE(readFile(home / "left.id"), readFile(home / "closing.id"));
}

// Ctrl-click where no link is: the terminal's menu, as a secondary click;
// a program that reports the mouse hears the Ctrl-click itself instead.
TEST_F(OrvaneDisplay, ACtrlClickOffALinkOpensTheTerminalsMenuUnlessAProgramTakesTheMouse) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [rootX, rootY] = middleOf(x, window);
  moveTo(x, rootX, rootY);
  ctrlClickHere(x);
  ASSERT_TRUE(menuOpenedAndClosed(x, app.pid(), window));

  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " \"$(printf '\\e[?1000h\\e[?1006h')\"\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  moveTo(x, rootX + 1, rootY);
  ctrlClickHere(x);
  // Ctrl with the left button is 16 in the report.
  EXPECT_TRUE(waitFor([&] { return readFile(heard).find("\x1b[<16;") != std::string::npos; })) << readFile(heard);
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a menu opened over the program's click";
  x.type("q");
}

// The menu takes the right button's release, and the terminal hears it
// all the same: a program that later asks for drags hears the pointer's
// moves only while a button is down.
TEST_F(OrvaneDisplay, AfterTheTerminalsMenuAProgramHearsNoButtonHeld) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [rootX, rootY] = middleOf(x, window);
  click(x, rootX, rootY, Button3);
  ASSERT_TRUE(menuOpenedAndClosed(x, app.pid(), window));

  // The X it prints stands at row 4, column 6.
  writeMouseRecorder(home);
  const fs::path heard = home / "heard.txt";
  x.type("python3 $HOME/mouse.py " + heard.string() + " \"$(printf '" + kDrags + "\\r\\n\\r\\n\\r\\n     X')\"\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
  const std::optional<std::pair<int, int>> glyph = settledFirstDrawn(x, window);
  ASSERT_TRUE(glyph);
  // Across cells with no button down, then a click on the X.
  for (int step = 1; step <= 4; ++step) moveTo(x, glyph->first + 40 * step, glyph->second + 20 * step);
  click(x, glyph->first + 2, glyph->second + 3, Button1);
  const std::string esc = "\x1b";
  const std::string expected = esc + "[<0;6;4M" + esc + "[<0;6;4m";
  EXPECT_TRUE(waitFor([&] { return readFile(heard).size() >= expected.size(); }));
  x.type("q");
  std::string got = readFile(heard);
  EXPECT_EQ(got, expected);
}

TEST_F(OrvaneDisplay, LookUpInTheTerminalsMenuHandsTheWordToTheDictionary) {
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/dict");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; printf serendipity; sleep 600\n");
  const std::optional<std::pair<int, int>> glyph = settledFirstDrawn(x, window);
  ASSERT_TRUE(glyph);
  click(x, glyph->first + 2, glyph->second + 3, Button3);
  // The menu's first line: Look Up.
  std::vector<int> rows;
  ::Window menu = 0;
  ASSERT_TRUE(waitFor([&] {
    const std::vector<::Window> menus = x.popUpWindows(app.pid());
    if (menus.size() != 1) return false;
    menu = menus[0];
    // Its grey text too, the toolkit's for a window without the focus.
    const std::vector<int> shown = x.menuRows(menu, 120);
    rows.clear();
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(rows), [](int row) { return row >= 30; });
    return !rows.empty();
  }, 20s)) << "no menu opened";
  x.click(menu, x.sizeOf(menu).width / 3, rows.front());
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 20s)) << "no dictionary was started";
  EXPECT_EQ(readFile(opened), "dict://localhost/d:serendipity:*\n");
}

// One notch of the wheel is three rows: a red bar two rows above the
// screen comes into sight and goes again, with the next notch down or the
// next key typed. On the alternate screen of a program that asked for it,
// the same notch is three up arrows, and nothing for one that turned them
// off.
TEST_F(OrvaneDisplay, AWheelNotchScrollsTheHistoryOrSendsArrowsToAFullScreenProgram) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const XServer::Size size = x.sizeOf(window);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), size.width / 2, size.height / 2, &rootX,
                        &rootY, &child);
  const auto notch = [&](unsigned button) {
    moveTo(x, rootX, rootY);
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    XSync(x.display, False);
  };
  // The bar, a screenful of lines, and the prompt below them.
  ASSERT_TRUE(runTyped("clear; printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''; seq $((LINES - 1))"));
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(x, window); })) << "the bar is in sight";
  notch(Button4);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && redBarShown(x, window); }, 20s))
      << "a notch up did not show the history";
  notch(Button5);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(x, window); }, 20s))
      << "a notch down did not go back";
  // A key typed in the history brings the prompt back into sight.
  notch(Button4);
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && redBarShown(x, window); }, 20s));
  x.key(XK_space, false);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(x, window); }, 20s))
      << "typing did not scroll to the prompt";
  x.key(XK_BackSpace, false);

  std::ofstream(home / "arrows.sh") << "stty -icanon -echo; printf '\\e[?1049h\\e[?1007h\\e[?1007$p'; IFS= read -rs -d y r; : >$HOME/ready\n"
                                       "head -c 9 | od -An -c | tr -s ' ' >$HOME/arrows.txt\n"
                                       "printf '\\e[?1007l\\e[?1049l'\n";
  x.type("bash arrows.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  // A notch that came before the screen switched scrolls the history and
  // is sent again; the program takes the first nine bytes.
  const auto heard = [&] { return !readFile(home / "arrows.txt").empty(); };
  ASSERT_TRUE(waitFor([&] {
    notch(Button4);
    return waitFor(heard, 1s);
  }, 20s)) << "the program heard nothing";
  EXPECT_EQ(readFile(home / "arrows.txt"), " 033 [ A 033 [ A 033 [ A\n");

  // A program that turned the arrows off hears no notch, only the key
  // typed after it.
  fs::remove(home / "ready");
  std::ofstream(home / "quiet.sh") << "stty -icanon -echo; printf '\\e[?1049h\\e[?1007l\\e[?1007$p'; "
                                      "IFS= read -rs -d y r; : >$HOME/ready\n"
                                      "head -c 1 | od -An -c | tr -s ' ' >$HOME/quiet.txt\n"
                                      "printf '\\e[?1007h\\e[?1049l'\n";
  x.type("bash quiet.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }));
  for (int i = 0; i < 3; ++i) notch(Button4);
  x.key(XK_z, false);
  ASSERT_TRUE(waitFor([&] { return !readFile(home / "quiet.txt").empty(); })) << "the program heard nothing";
  EXPECT_EQ(readFile(home / "quiet.txt"), " z\n");
}

// A program that asks for drags hears one made with any button: the press,
// the moves while the button is down and the release where it ended.
TEST_F(OrvaneDisplay, AProgramHearsADragWithEachButtonWhereItGoes) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  // From column 6 to column 9 of row 4 (1-based).
  const struct {
    unsigned button;
    std::string press, moved, released;
  } drags[] = {
      {Button1, esc + "[<0;6;4M", esc + "[<32;9;4M", esc + "[<0;9;4m"},
      {Button3, esc + "[<2;6;4M", esc + "[<34;9;4M", esc + "[<2;9;4m"},
      {Button2, esc + "[<1;6;4M", esc + "[<33;9;4M", esc + "[<1;9;4m"},
  };
  int run = 0;
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.button);
    const fs::path heard = home / ("heard" + std::to_string(run++) + ".txt");
    x.type("python3 $HOME/mouse.py " + heard.string() + " $(printf '" + kDrags + "')\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
    const auto [fromX, fromY] = grid->at(5, 3);
    const auto [toX, toY] = grid->at(8, 3);
    moveTo(x, fromX, fromY);
    XTestFakeButtonEvent(x.display, drag.button, True, CurrentTime);
    XSync(x.display, False);
    moveTo(x, (fromX + toX) / 2, fromY);
    moveTo(x, toX, toY);
    XTestFakeButtonEvent(x.display, drag.button, False, CurrentTime);
    XSync(x.display, False);
    EXPECT_TRUE(waitFor([&] { return readFile(heard).find(drag.released) != std::string::npos; }))
        << "the program heard: " << readFile(heard);
    x.type("q");
    // Keys typed before it ends would be read as the program's.
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
    const std::string got = readFile(heard);
    EXPECT_TRUE(got.starts_with(drag.press)) << got;
    EXPECT_NE(got.find(drag.moved), std::string::npos) << got;
  }
}

// Each mouse mode a program turns on reports the same click in its own
// bytes: the first X10 mode only the press, the others the press and the
// release, in the plain, UTF-8, urxvt and SGR encodings.
TEST_F(OrvaneDisplay, EachMouseModeReportsAClickInItsOwnEncoding) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  writeMouseRecorder(home);
  const std::string esc = "\x1b";
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"\\e[?1000h", esc + "[M &$" + esc + "[M#&$"},
      {"\\e[?9h", esc + "[M &$"},
      {"\\e[?1000h\\e[?1005h", esc + "[M &$" + esc + "[M#&$"},
      {"\\e[?1000h\\e[?1015h", esc + "[32;6;4M" + esc + "[35;6;4M"},
      {"\\e[?1002h\\e[?1006h", esc + "[<0;6;4M" + esc + "[<0;6;4m"},
  };
  int run = 0;
  for (const auto& [mode, expected] : modes) {
    SCOPED_TRACE(mode);
    const fs::path heard = home / ("mouse" + std::to_string(run++) + ".txt");
    // The X the recorder prints after the mode stands at row 4, column 6.
    x.type("python3 $HOME/mouse.py " + heard.string() + " \"$(printf '" + mode + "\\r\\n\\r\\n\\r\\n     X')\"\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard); }));
    const std::optional<std::pair<int, int>> glyph = settledFirstDrawn(x, window);
    ASSERT_TRUE(glyph);
    click(x, glyph->first + 2, glyph->second + 3, Button1);
    EXPECT_TRUE(waitFor([&] { return readFile(heard).size() >= expected.size(); }));
    x.type("q");
    // Keys typed before it ends would be read as the program's.
    ASSERT_TRUE(waitFor([&] { return fs::exists(heard.string() + ".done"); }));
    EXPECT_EQ(readFile(heard), expected);
  }
}

}  // namespace
}  // namespace orvane::testing
