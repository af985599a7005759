// The terminal window as a user meets it under a window manager: the first
// window's program hears of its size once at most; a new
// window, from its key or from the File menu, comes to the front with the
// keyboard, and the welcome window opens in front of a window restored at
// the screen's size; a double click on the title area above the terminals
// maximises the window and a second one gives it its size back, or, where
// the desktop asks a double click to minimize, hides it; Minimize
// hides it and another start brings it back; a drag
// there moves it; the window comes back where it was, at its size, after a
// restart, from the saved session and, without one, from the frame it
// saved under its name, and lies wholly on the screen when it comes back
// at twice the display scale; a new window from one as large as the screen
// lies wholly on it too, and one saved on a wider screen comes back with
// every column of its terminal seen; decorations set to none leave it without the
// window manager's frame until they are set again; and a translucent
// window asks a compositor that blurs for the blur behind it (the KDE
// hint), and takes the hint back while the power-saver profile of a stand-in power-profiles-daemon on the
// test's bus (which the application takes for the system bus) is on.
#include <gio/gio.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"
#include "platform/iokit/PowerTestService.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class WindowDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (home.empty()) return;
    manager = std::make_unique<WindowManager>(x, home);
    if (!manager->running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  }
  void TearDown() override {
    manager.reset();
    OrvaneDisplay::TearDown();
  }

  // A point of the title area, three quarters across.
  std::optional<std::pair<int, int>> titleArea(::Window window) {
    const std::optional<int> row = x.titleAreaRow(window);
    if (!row) return std::nullopt;
    return std::pair{x.sizeOf(window).width * 3 / 4, *row};
  }

  // A double click at a point of the window, quicker than GTK's
  // double-click time.
  void doubleClick(::Window window, int wx, int wy) {
    x.pointerAt(window, wx, wy);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
      XSync(x.display, False);
      std::this_thread::sleep_for(20ms);
      XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
      XSync(x.display, False);
      std::this_thread::sleep_for(40ms);
    }
  }

  // A double click on the title area, once the window shows one.
  void doubleClickTheTitleArea(::Window window) {
    std::optional<std::pair<int, int>> title;
    ASSERT_TRUE(waitFor([&] { return (title = titleArea(window)).has_value(); })) << "no title area";
    doubleClick(window, title->first, title->second);
  }

  bool maximised(::Window window) {
    return x.hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") && x.hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  // The window's frame as the application saved it under its name, or
  // empty.
  std::string savedFrame() {
    const json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
    if (!defaults.is_object() || !defaults.contains("NSWindow Frame OrvaneTerminal")) return {};
    return defaults["NSWindow Frame OrvaneTerminal"].value("string", "");
  }

  // Quits through the last window once its shell is idle.
  void quit(App& app, ::Window window) {
    closeIdle(window);
    EXPECT_EQ(app.waitForExit(), 0);
  }

  // The window the window manager says is active.
  ::Window activeWindow() {
    const std::vector<::Window> active = x.windowList(DefaultRootWindow(x.display), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
  }

  // The process's windows the manager manages, bottom to top.
  std::vector<::Window> managedWindows(pid_t pid) {
    std::vector<::Window> managed;
    for (::Window window : x.windowList(DefaultRootWindow(x.display), "_NET_CLIENT_LIST_STACKING")) {
      const std::vector<::Window> all = x.windowsOf(pid);
      if (std::find(all.begin(), all.end(), window) != all.end()) managed.push_back(window);
    }
    return managed;
  }

  // The one window of the process that is not among `known`, once there is one.
  std::optional<::Window> newWindow(pid_t pid, const std::vector<::Window>& known) {
    std::optional<::Window> found;
    waitFor([&] {
      for (::Window window : managedWindows(pid)) {
        if (std::find(known.begin(), known.end(), window) == known.end()) found = window;
      }
      return found.has_value();
    });
    return found;
  }

  // The window a window belongs to (WM_TRANSIENT_FOR), or none.
  ::Window transientFor(::Window window) {
    ::Window parent = 0;
    return XGetTransientForHint(x.display, window, &parent) ? parent : 0;
  }

  // The middle of a window on the screen.
  std::pair<int, int> middleOf(::Window window) {
    const XServer::Place place = x.placeOf(window);
    const XServer::Size size = x.sizeOf(window);
    return {place.x + size.width / 2, place.y + size.height / 2};
  }

  // Whether the window lies wholly on the X screen.
  bool whollyOnScreen(::Window window) {
    const XServer::Place place = x.placeOf(window);
    const XServer::Size size = x.sizeOf(window);
    const Screen* screen = DefaultScreenOfDisplay(x.display);
    return size.width > 0 && place.x >= 0 && place.y >= 0 && place.x + size.width <= screen->width &&
           place.y + size.height <= screen->height;
  }
  std::string placeText(::Window window) {
    const XServer::Place place = x.placeOf(window);
    const XServer::Size size = x.sizeOf(window);
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " at " + std::to_string(place.x) + "," +
           std::to_string(place.y);
  }

  std::unique_ptr<WindowManager> manager;
};

TEST_F(WindowDisplay, DoubleClickingTheTitleAreaMaximisesTheWindowAndAgainRestoresIt) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<std::pair<int, int>> title;
  ASSERT_TRUE(waitFor([&] { return (title = titleArea(window)).has_value(); })) << "no title area";
  const XServer::Size before = x.sizeOf(window);
  ASSERT_FALSE(maximised(window));

  doubleClick(window, title->first, title->second);
  ASSERT_TRUE(waitFor([&] { return maximised(window); }, 20s)) << "the window was not maximised";
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  EXPECT_TRUE(waitFor([&] { return x.sizeOf(window).width > before.width; }, 20s));
  EXPECT_GE(x.sizeOf(window).width, screen->width - 20);

  // The band stays where it was, at the window's top.
  x.settle(window);
  doubleClick(window, title->first, title->second);
  EXPECT_TRUE(waitFor([&] { return !maximised(window); }, 20s)) << "the window stayed maximised";
  EXPECT_TRUE(waitFor([&] { return x.sizeOf(window).width == before.width; }, 20s));
}

// Where the desktop's titlebar setting asks a double click to minimize,
// one on the title area hides the window instead of maximising it.
TEST_F(WindowDisplay, WithTheDesktopsDoubleClickSetToMinimizeTheTitleAreaHidesTheWindow) {
  fs::create_directories(home / ".config/gtk-4.0");
  std::ofstream(home / ".config/gtk-4.0/settings.ini") << "[Settings]\ngtk-titlebar-double-click=minimize\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(doubleClickTheTitleArea(window));
  EXPECT_TRUE(waitFor([&] { return x.hasState(window, "_NET_WM_STATE_HIDDEN"); }, 20s)) << "the window was not minimized";
  EXPECT_FALSE(maximised(window));
}

// Minimize in the Window menu hides the window in the desktop; starting
// Orvane again brings that window back rather than opening another.
TEST_F(WindowDisplay, MinimizeFromTheWindowMenuHidesTheWindowAndAnotherStartBringsItBack) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_EQ(titles.size(), 8u);
  x.click(window, titles[6], 11);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == 1; }, 20s)) << "no menu opened";
  ASSERT_TRUE(waitFor([&] { return !x.keyboardFree(); }, 20s));
  x.key(XK_Down, false);
  x.key(XK_Up, false);
  x.key(XK_Return, false);
  const auto hidden = [&] {
    const std::vector<std::string> states = x.statesOf(window);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
  };
  ASSERT_TRUE(waitFor(hidden)) << "the window was not minimized";

  App second(home);
  EXPECT_EQ(second.waitForExit(30s), 0);
  EXPECT_TRUE(waitFor([&] { return !hidden(); })) << "the window stayed minimized";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
}

TEST_F(WindowDisplay, AWindowMovedByItsTitleAreaReopensThereAfterARestart) {
  XServer::Place moved;
  XServer::Size size;
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    std::optional<std::pair<int, int>> title;
    ASSERT_TRUE(waitFor([&] { return (title = titleArea(window)).has_value(); })) << "no title area";
    const XServer::Place before = x.placeOf(window);
    size = x.sizeOf(window);

    // Pressed, carried 120 to the right and 70 down, and let go.
    x.pointerAt(window, title->first, title->second);
    x.button(1, true);
    for (int step = 1; step <= 6; ++step) x.pointerAt(window, title->first + 20 * step, title->second + 12 * step);
    x.button(1, false);
    ASSERT_TRUE(waitFor([&] { return x.placeOf(window) != before; }, 20s)) << "the drag did not move the window";
    moved = x.placeOf(window);
    EXPECT_GT(moved.x, before.x + 60);
    EXPECT_GT(moved.y, before.y + 30);
    ASSERT_TRUE(waitFor([&] { return !savedFrame().empty(); }, 20s)) << "no frame was saved";
    quit(app, window);
  }
  // The saved session brings the window back where it was.
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return x.placeOf(window) == moved; }, 20s))
        << "reopened at " << x.placeOf(window).x << "," << x.placeOf(window).y << ", not " << moved.x << ","
        << moved.y;
    EXPECT_EQ(x.sizeOf(window).width, size.width);
    EXPECT_EQ(x.sizeOf(window).height, size.height);
    quit(app, window);
  }
  // Without a session the frame saved under the window's name does.
  json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
  ASSERT_TRUE(defaults.is_object());
  defaults.erase("terminalSession");
  std::ofstream(defaultsFile(home)) << defaults.dump();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitFor([&] { return x.placeOf(window) == moved; }, 20s))
      << "reopened at " << x.placeOf(window).x << "," << x.placeOf(window).y << ", not " << moved.x << ","
      << moved.y;
  EXPECT_EQ(x.sizeOf(window).width, size.width);
}

// As after the desktop went to 200 %: the window keeps about its size on
// the screen, from the saved session and from the frame saved under its name
// (here one an older version wrote, without its scale, and mostly above
// the screen); a first window fitted to its terminal fits the screen too.
TEST_F(WindowDisplay, AWindowRestartedAtTwiceTheScaleLiesWhollyOnTheScreen) {
  XServer::Size before;
  {
    App app(home, {{"GDK_SCALE", "1"}});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.settle(window));
    before = x.sizeOf(window);
    // Ended with the window open, as at logging out, so that the session
    // keeps it.
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }


  {
    App app(home, {{"GDK_SCALE", "2"}});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    // No narrower than its menu bar, which the larger scale makes wider.
    EXPECT_TRUE(waitFor([&] { return whollyOnScreen(window) && x.sizeOf(window).width < before.width * 3 / 2; }, 20s))
        << "restored from the session " << placeText(window) << ", " << before.width << " wide before";
    quit(app, window);
  }
  json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
  ASSERT_TRUE(defaults.is_object());
  defaults.erase("terminalSession");
  defaults["NSWindow Frame OrvaneTerminal"] = {{"string", "0 -988 1448 1000"}};
  std::ofstream(defaultsFile(home)) << defaults.dump();
  App app(home, {{"GDK_SCALE", "2"}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitFor([&] { return whollyOnScreen(window); }, 20s)) << "restored from its frame " << placeText(window);
  quit(app, window);
  ASSERT_TRUE(fs::remove(defaultsFile(home)));
  presetBoolean(home, "OrvaneWelcomeDontShowAgain", true);
  App fresh(home, {{"GDK_SCALE", "2"}});
  const ::Window fitted = start(fresh);
  ASSERT_NE(fitted, 0u);
  EXPECT_TRUE(waitFor([&] { return whollyOnScreen(fitted); }, 20s)) << "fitted to its terminal " << placeText(fitted);
}

// Closed at scale one, so that only the frame kept under its name says
// where it was, a window started at scale two comes back on the same
// pixels of the screen: its place, its width and its bottom edge (the menu
// bar above its content doubles with the scale).
TEST_F(WindowDisplay, AWindowClosedAtOneScaleReopensOnTheSamePixelsAtTwice) {
  presetDefault(home, "NSWindow Frame OrvaneTerminal", R"({"string": "100 200 1000 600 1"})");
  XServer::Place place;
  XServer::Size size;
  {
    App app(home, {{"GDK_SCALE", "1"}});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.settle(window));
    place = x.placeOf(window);
    size = x.sizeOf(window);
    quit(app, window);
  }
  App app(home, {{"GDK_SCALE", "2"}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto same = [&] {
    const XServer::Place now = x.placeOf(window);
    const XServer::Size shown = x.sizeOf(window);
    return now.x == place.x && shown.width == size.width && now.y + shown.height == place.y + size.height;
  };
  EXPECT_TRUE(waitFor(same, 20s)) << "reopened at " << placeText(window) << ", not " << place.x << "," << place.y
                                  << " " << size.width << "x" << size.height;
}

// A copy of a window that fills the screen, cascaded from its corner (where
// the window manager lets it be).
TEST_F(WindowDisplay, ANewWindowFromALargeOneLiesWhollyOnTheScreen) {
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  presetDefault(home, "NSWindow Frame OrvaneTerminal",
                "{\"string\": \"0 0 " + std::to_string(screen->width) + " " + std::to_string(screen->height - 40) + " 1\"}");
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(waitFor([&] { return x.sizeOf(first).width >= screen->width - 20; }, 20s)) << placeText(first);
  const ::Window opened = openWindow(app);
  ASSERT_NE(opened, 0u) << "Ctrl+Shift+N opened no window";
  ASSERT_TRUE(x.settle(opened));
  EXPECT_TRUE(whollyOnScreen(opened)) << placeText(opened);
}

// The first window's terminal takes its size before the window shows: its
// program, which counts the size changes it hears of from its start (Perl
// runs a handler once per signal delivered, where a shell's trap runs
// once for any number that came meanwhile), hears of one at most, and its
// size is the window's 80 columns.
TEST_F(WindowDisplay, TheFirstTerminalsProgramHearsOfItsSizeOnceAtMost) {
  const std::string program =
      "$n = 0; $SIG{WINCH} = sub { $n++ }; $| = 1; print \"counting\\n\"; "
      "select(undef, undef, undef, 0.02) until -e \"$ENV{HOME}/go\"; "
      "open(my $out, '>', \"$ENV{HOME}/sizes.tmp\") or die; print $out \"$n \" . `stty size`; close $out; "
      "rename(\"$ENV{HOME}/sizes.tmp\", \"$ENV{HOME}/sizes.txt\"); sleep 600";
  App app(home, AppOptions{.arguments = {"-e", "perl", "-e", program}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x.settle(window));
  std::ofstream(home / "go").flush();
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "sizes.txt"); })) << "the program wrote no count";
  std::istringstream sizes(readFile(home / "sizes.txt"));
  int changes = -1, rows = 0, columns = 0;
  sizes >> changes >> rows >> columns;
  EXPECT_GE(changes, 0) << readFile(home / "sizes.txt");
  EXPECT_LE(changes, 1) << "the program heard of " << changes << " sizes";
  EXPECT_EQ(columns, 80) << readFile(home / "sizes.txt");
}

TEST_F(WindowDisplay, ANewWindowComesToTheFrontWithTheKeyboardFromItsKeyAndFromTheFileMenu) {
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  std::vector<std::string> shells{focusedShell()};
  ASSERT_FALSE(shells.front().empty());
  const std::vector<std::pair<std::string, std::function<void(::Window)>>> ways{
      {"Ctrl+Shift+N", [&](::Window) { x.chord({XK_Control_L, XK_Shift_L}, XK_n); }},
      {"File, New Window",
       [&](::Window from) {
         // A new window on a busy machine may show before its menu bar is drawn.
         std::vector<int> titles;
         ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(from)).size() > 1; }, 20s)) << "no menu bar";
         x.click(from, titles[1], 11);
         ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).size() == 1 && !x.keyboardFree(); }, 20s))
             << "the File menu did not open";
         // It opens with its first item, New Window, focused but unmarked.
         x.key(XK_Down, false);
         x.key(XK_Up, false);
         x.key(XK_Return, false);
       }},
  };
  for (const auto& [way, open] : ways) {
    const std::vector<::Window> known = managedWindows(app.pid());
    ASSERT_TRUE(waitFor([&] { return activeWindow() == known.back(); }, 20s)) << "the last window is not active";
    open(known.back());
    const std::optional<::Window> opened = newWindow(app.pid(), known);
    ASSERT_TRUE(opened) << way << " opened no window";
    EXPECT_TRUE(waitFor([&] { return activeWindow() == *opened; }, 20s)) << way << ": the new window is not the active one";
    EXPECT_TRUE(waitFor([&] { return managedWindows(app.pid()).back() == *opened; }, 20s))
        << way << ": the new window is not in front";
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(*opened); }, 20s)) << way << ": the new window has not the keyboard";
    // What is typed now reaches the new window's shell.
    std::string shell;
    EXPECT_TRUE(waitFor([&] {
      shell = focusedShell();
      return !shell.empty() && std::find(shells.begin(), shells.end(), shell) == shells.end();
    }, 30s)) << way << ": the keys went to " << shell;
    shells.push_back(shell);
  }
}

TEST_F(WindowDisplay, AfterARestartWithAMaximisedWindowTheWelcomeWindowOpensInFrontOfIt) {
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(doubleClickTheTitleArea(window));
    ASSERT_TRUE(waitFor([&] { return maximised(window); }, 20s)) << "the window was not maximised";
    x.settle(window);
    quit(app, window);
  }
  json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
  ASSERT_TRUE(defaults.is_object());
  defaults.erase("OrvaneWelcomeDontShowAgain");
  std::ofstream(defaultsFile(home)) << defaults.dump();

  // The terminal window comes back at the screen's size.
  App app(home, {.firstStart = true});
  const int screenWidth = DefaultScreenOfDisplay(x.display)->width;
  std::optional<::Window> welcome, terminal;
  ASSERT_TRUE(waitFor([&] {
    welcome = x.windowTitled(app.pid(), "Welcome to Orvane");
    for (::Window window : managedWindows(app.pid()))
      if (window != welcome && x.sizeOf(window).width >= screenWidth - 20) terminal = window;
    return welcome && terminal;
  })) << "the welcome window and the large terminal window did not both open";
  EXPECT_TRUE(waitFor([&] { return activeWindow() == *welcome; }, 20s)) << "the welcome window is not the active one";
  // It stays in front once the terminal window has drawn.
  x.settle(*terminal);
  EXPECT_EQ(activeWindow(), *welcome);
  EXPECT_EQ(managedWindows(app.pid()).back(), *welcome) << "the welcome window is behind the terminal window";
}

// Each opens over a terminal window moved away from the screen's middle:
// the switcher in its three scopes a fifth of the way down the window, in
// its middle, and the settings in the window's middle.
TEST_F(WindowDisplay, TheSwitcherAndTheSettingsBelongToTheTerminalWindowAndOpenOverIt) {
  // Find in All Panes at a key the user gave it.
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"window-find-all": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_FALSE(focusedShell().empty());
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  const XServer::Size size = x.sizeOf(terminal);
  const int left = screen->width / 2 + 60 - size.width / 2, top = screen->height / 2 + 60 - size.height / 2;
  XMoveWindow(x.display, terminal, left, top);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return std::abs(x.placeOf(terminal).x - left) < 20; }, 20s)) << "the window did not move";
  x.settle(terminal);

  struct Panel {
    const char* name;
    std::vector<KeySym> modifiers;
    KeySym key;
    bool switcher;
  };
  const std::vector<Panel> panels{
      {"Go to", {XK_Control_L, XK_Shift_L}, XK_p, true},
      {"Command Palette", {XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p, true},
      {"Find in All Panes", {XK_Control_L, XK_Alt_L}, XK_y, true},
      {"Settings", {XK_Control_L, XK_Shift_L}, XK_comma, false},
  };
  for (const Panel& panel : panels) {
    ASSERT_TRUE(waitFor([&] { return activeWindow() == terminal; }, 20s)) << "the terminal window is not active";
    for (KeySym m : panel.modifiers) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, m), True, CurrentTime);
    x.key(panel.key, false);
    for (auto m = panel.modifiers.rbegin(); m != panel.modifiers.rend(); ++m)
      XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, *m), False, CurrentTime);
    XSync(x.display, False);
    const std::optional<::Window> opened = newWindow(app.pid(), {terminal});
    ASSERT_TRUE(opened) << panel.name << " did not open";
    EXPECT_EQ(transientFor(*opened), terminal) << panel.name << " does not belong to the terminal window";
    EXPECT_TRUE(waitFor([&] { return activeWindow() == *opened && managedWindows(app.pid()).back() == *opened; }, 20s))
        << panel.name << " is not in front";
    x.settle(*opened);
    const auto [windowX, windowY] = middleOf(terminal);
    const auto [panelX, panelY] = middleOf(*opened);
    EXPECT_NEAR(panelX, windowX, 4) << panel.name << " is not in the middle of the window";
    if (panel.switcher) {
      // Its top a fifth of the way down the terminals, below the menu bar.
      const int below = x.placeOf(*opened).y - x.placeOf(terminal).y;
      EXPECT_GE(below, size.height / 5 - 4) << panel.name;
      EXPECT_LE(below, size.height / 5 + 40) << panel.name;
    } else {
      EXPECT_NEAR(panelY, windowY, 24) << panel.name << " is not in the middle of the window";
    }
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; }, 20s)) << panel.name << " stays";
  }
}

// The window manager's frame around a window: its title bar's height, or
// none while the window has no frame yet.
std::optional<unsigned long> frameTop(XServer& x, ::Window window) {
  const std::vector<unsigned long> extents = x.longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.size() != 4) return std::nullopt;
  return extents[2];
}

// "Decorations: None" leaves the terminal window without the window
// manager's title bar and borders; a settings file that sets them again,
// handed to the running Orvane, gives them back.
TEST_F(WindowDisplay, DecorationsSetToNoneLeaveTheWindowWithoutAFrameUntilTheyAreSetAgain) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--window-decoration=none\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::optional<unsigned long> top;
  EXPECT_TRUE(waitFor([&] { return (top = frameTop(x, window)) == 0ul; }))
      << "a title bar of " << top.value_or(0) << " pixels";

  const fs::path file = home / "Framed.orvane";
  std::ofstream(file) << "window-decoration = auto\n";
  const std::vector<::Window> shown = x.windowsOf(app.pid());
  App again(home, AppOptions{.output = home / "again.txt", .arguments = {file.string()}});
  EXPECT_EQ(again.waitForExit(), 0) << readFile(home / "again.txt");
  const std::optional<::Window> question = windowBesides(app.pid(), shown);
  ASSERT_TRUE(question && x.settle(*question)) << "no question about the import";
  x.focus(*question);
  x.key(XK_Return, false);  // Allow, the first button
  EXPECT_TRUE(waitFor([&] { return (top = frameTop(x, window)).value_or(0) > 0; })) << "no title bar came back";
  quit(app, window);
}

class WindowBlurDisplay : public OrvaneDisplay {
 protected:
  // The X server as a compositor that blurs leaves it: the blur hint's
  // atom on the root window, and the compositing manager's selection
  // held, here by a window of the test's own.
  void announceBlur() {
    const ::Window root = DefaultRootWindow(x.display);
    compositor = XCreateSimpleWindow(x.display, root, 0, 0, 1, 1, 0, 0, 0);
    const long none = 0;
    XChangeProperty(x.display, root, XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
    XSetSelectionOwner(x.display, XInternAtom(x.display, "_NET_WM_CM_S0", False), compositor, CurrentTime);
    XSync(x.display, False);
  }
  void TearDown() override {
    if (compositor != 0) {
      XDeleteProperty(x.display, DefaultRootWindow(x.display),
                      XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False));
      XDestroyWindow(x.display, compositor);
      XSync(x.display, False);
    }
    OrvaneDisplay::TearDown();
  }
  bool blurred(::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x.display, window, XInternAtom(x.display, "_KDE_NET_WM_BLUR_BEHIND_REGION", False), 0, 16,
                       False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data != nullptr) XFree(data);
    return type == XA_CARDINAL;
  }
  // Waits as waitFor does, answering the bus for the stand-in service.
  static bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    return waitFor(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return done();
        },
        limit);
  }

  ::Window compositor = 0;
};

TEST_F(WindowBlurDisplay, ATranslucentWindowIsBlurredBehindUnlessThePowerSaverIsOnOrItRunsHot) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
  platform::PowerService profiles = platform::powerProfilesService("balanced");
  ASSERT_TRUE(profiles.start()) << "the test's bus has another power-profiles service";
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background-opacity=0.9\", \"--background-blur=true\"]"})");
  announceBlur();
  App app(home, {{"DBUS_SYSTEM_BUS_ADDRESS", bus}});
  std::optional<::Window> shown;
  ASSERT_TRUE(pumpUntil([&] { return (shown = x.windowOf(app.pid())).has_value(); })) << "no window appeared";
  const ::Window window = *shown;
  EXPECT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "no blur was asked for";

  profiles.set(g_variant_new_string("power-saver"));
  EXPECT_TRUE(pumpUntil([&] { return !blurred(window); }, 30s)) << "the blur stayed while saving power";
  profiles.set(g_variant_new_string("balanced"));
  EXPECT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "the blur did not come back";

  profiles.set("PerformanceDegraded", g_variant_new_string("high-operating-temperature"));
  EXPECT_TRUE(pumpUntil([&] { return !blurred(window); }, 30s)) << "the blur stayed while the machine ran hot";
  profiles.set("PerformanceDegraded", g_variant_new_string(""));
  EXPECT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "the blur did not come back once it cooled";
}

// Made opaque while it runs, the window asks for no blur any more; made
// translucent again, it asks for it again.
TEST_F(WindowBlurDisplay, AWindowMadeOpaqueWhileRunningIsNoLongerBlurred) {
  presetDefault(home, "importedTerminalSettings",
                R"({"string": "[\"--background-opacity=0.9\", \"--background-blur=true\"]"})");
  announceBlur();
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(pumpUntil([&] { return blurred(window); }, 30s)) << "no blur was asked for";
  for (const auto& [line, blur] : std::vector<std::pair<std::string, bool>>{
           {"background-opacity = 1", false}, {"background-opacity = 0.8", true}}) {
    fs::remove(home / "imported.txt");
    x.focus(window);
    x.type("$Q settingsImport 'text=" + line + "' >$HOME/imported.txt\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    EXPECT_TRUE(pumpUntil([&] { return blurred(window) == blur; }, 30s)) << line;
  }
}

// Saved on a screen half again as wide: the window comes back on this
// one, and its terminal's column, which that screen showed whole, with it.
TEST_F(WindowDisplay, AWindowRestoredOnASmallerScreenShowsEveryColumnOfItsTerminal) {
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.settle(window));
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  json session = savedSessionIn(home);
  ASSERT_TRUE(session.is_object()) << "no session was saved";
  json& group = session["groups"][0];
  const double grown = screen->width * 1.5 - group["frame"]["width"].get<double>();
  group["frame"]["width"] = screen->width * 1.5;
  group["frame"]["x"] = 0;
  json& column = group["workspaces"][0]["canvas"]["columns"][0];
  column["width"] = column["width"].get<double>() + grown;
  const std::string text = session.dump();
  gchar* data = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  editDefaultsFile(home, [&](json& defaults) { defaults["terminalSession"]["data"] = data; });
  g_free(data);

  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Where the window manager puts its border is its own affair.
  EXPECT_LE(x.sizeOf(window).width, screen->width) << placeText(window);
  EXPECT_TRUE(lastColumnShows(window));
  endBlocks(window);
}

}  // namespace
}  // namespace orvane::testing
