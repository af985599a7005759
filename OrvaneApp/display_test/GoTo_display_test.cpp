// The go-to switcher as a user meets it: its shortcut opens it over the
// window, part of a pane's title and Return give that pane the keys, and
// what is typed straight after the shortcut reaches the search, not the
// shell. Each shell names its pane with a title of its own and writes its
// terminal's identifier to a file when it starts.
#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class GoToDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (home.empty()) return;
    fs::create_directories(home / "started");
    std::ofstream(home / ".bashrc") << "touch \"$HOME/started/$ORVANE_TERMINAL_ID\"\n";
    std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  }

  std::vector<std::string> shells() const {
    std::vector<std::string> ids;
    for (const auto& entry : fs::directory_iterator(home / "started")) ids.push_back(entry.path().filename());
    return ids;
  }

  // The shell's prompt gives the focused pane its title each time it is
  // drawn, after the shell integration's own; true once the application
  // lists the pane by it, as the switcher's rows then do. The title comes
  // with the prompt after the command, and a command's own line is the
  // title while it runs: the list is asked from outside the terminal.
  bool name(const std::string& title) {
    return runTyped("PS1='\\[\\e]0;" + title + "\\a\\]\\$ '") && listed(title);
  }

  // True once the application lists a pane titled `title`, as the
  // switcher's rows then do; asked from outside every terminal.
  bool listed(const std::string& title) {
    return waitFor([&] {
      const std::string list = send("LsTr", "{}");
      // gdbus escapes the reply's quotes where the text holds a quote.
      return list.find("\"title\":\"" + title + "\"") != std::string::npos ||
             list.find("\\\"title\\\":\\\"" + title + "\\\"") != std::string::npos;
    });
  }

  // Names the focused pane, then opens a new column beside it; the new
  // shell's identifier, once it has the keys.
  std::string titleAndSplit(const std::string& title, std::vector<std::string>& known) {
    if (!name(title)) return {};
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    std::string found;
    waitFor([&] {
      for (const std::string& id : shells())
        if (std::find(known.begin(), known.end(), id) == known.end()) found = id;
      return !found.empty();
    });
    if (found.empty() || !waitFor([&] { return focusedShell() == found; })) return {};
    known.push_back(found);
    return found;
  }

  pid_t appPid = -1;

  // The window once its first shell has started; 0 when it did not.
  ::Window startWithShell(App& app) {
    appPid = app.pid();
    const ::Window window = start(app);
    return window != 0 && waitFor([&] { return shells().size() == 1; }) ? window : 0;
  }

  // The application's shells still running.
  size_t liveShells() const {
    size_t count = 0;
    for (pid_t child : childrenOf(appPid))
      if (readFile("/proc/" + std::to_string(child) + "/comm").starts_with("bash")) ++count;
    return count;
  }

  // The switcher's panel, once it shows above the terminal window.
  bool switcherShows() {
    return waitFor([&] { return x.windowsOf(appPid).size() >= 2; }, 20s);
  }

  // The switcher's panel over `window` once it has drawn itself.
  std::optional<::Window> shownPanel(::Window window) {
    std::optional<::Window> panel;
    const bool shown = waitFor([&] {
      for (::Window w : x.windowsOf(appPid))
        if (w != window) panel = w;
      return panel && x.settle(*panel);
    }, 20s);
    return shown ? panel : std::nullopt;
  }

  // Return into the switcher once it shows; true once it is gone and the
  // terminal window has the keyboard again (no window manager gives it
  // back here).
  bool choose() {
    if (!switcherShows()) return false;
    x.type("\n");
    if (!waitFor([&] { return x.windowsOf(appPid).size() == 1; }, 20s)) return false;
    x.focus(x.windowsOf(appPid).front());
    return true;
  }

  // A preview of the page of previewShortcut() beside the focused pane;
  // the preview has the keys.
  void openPreview(::Window window) {
    OrvaneDisplay::openPreview(appPid, window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); }, "site/index.html");
  }
  // The page and the shortcut openPreview() uses, before the start.
  void previewShortcut() {
    stillTextCursor();
    fs::create_directories(home / "site");
    std::ofstream(home / "site/index.html") << "<!doctype html><title>Garden Notes</title><body>Alpha beta";
    presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  }

  // Three panes titled alpha, bravo and charlie, the last with the keys.
  std::vector<std::string> threePanes(App& app) {
    appPid = app.pid();
    if (start(app) == 0 || !waitFor([&] { return shells().size() == 1; })) return {};
    std::vector<std::string> ids = shells();
    if (focusedShell() != ids.front()) return {};
    if (titleAndSplit("alpha", ids).empty() || titleAndSplit("bravo", ids).empty()) return {};
    if (!name("charlie")) return {};
    return ids;
  }
};

TEST_F(GoToDisplay, PartOfAPanesTitleAndReturnGiveThatPaneTheKeys) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  x.type("alph");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  EXPECT_EQ(focusedShell(), panes[0]);
}

// The alternate choice of a pane, Ctrl+Shift+Return, opens a new terminal
// beside it, which takes the keys.
TEST_F(GoToDisplay, TheAlternateChoiceOfAPaneOpensATerminalBesideIt) {
  App app(home);
  std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  x.type("alph");
  ASSERT_TRUE(waitFor([&] { return listed("alpha"); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_Return);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 1; }, 20s)) << "the switcher stayed";
  x.focus(x.windowsOf(appPid).front());
  std::string opened;
  ASSERT_TRUE(waitFor([&] {
    for (const std::string& id : shells())
      if (std::find(panes.begin(), panes.end(), id) == panes.end()) opened = id;
    return !opened.empty();
  }, 20s)) << "no terminal opened";
  EXPECT_EQ(focusedShell(), opened);
}

// The keys follow the shortcut at once, before the panel can have taken
// the keyboard; none of them may reach the shell that had it.
TEST_F(GoToDisplay, KeysTypedStraightAfterTheShortcutReachTheSearch) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  x.type("alpha");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  EXPECT_EQ(focusedShell(), panes[0]);
}

// The second switcher is a new panel, and its first keys arrive as early.
TEST_F(GoToDisplay, KeysTypedStraightAfterTheShortcutReachTheSearchEachTimeItOpens) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";

  for (const auto& [typed, pane] : {std::pair{"alpha", 0}, {"bravo", 1}, {"charlie", 2}}) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    x.type(typed);
    ASSERT_TRUE(choose()) << "the switcher stayed after " << typed;
    EXPECT_EQ(focusedShell(), panes[size_t(pane)]) << typed;
  }
}

// With nothing typed the list shows the panes chosen before, the latest
// first, under its own heading, then every pane in order. The arrows move
// the selection, never past the ends, and Ctrl+Shift and a digit jumps to
// the first row of that section; Return gives the selected pane the keys.
TEST_F(GoToDisplay, TheArrowsAndASectionsDigitChooseThePane) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";

  const std::pair<KeySym, bool> down{XK_Down, false}, up{XK_Up, false}, first{XK_1, true}, second{XK_2, true},
      ninth{XK_9, true};
  // Each step's list: the recent rows in brackets, then the panes.
  struct Step {
    const char* list;
    std::vector<std::pair<KeySym, bool>> keys;
    size_t pane;
  };
  const std::vector<Step> steps = {
      {"alpha bravo charlie", {down}, 1},
      {"[bravo] alpha bravo charlie", {second}, 0},
      {"[alpha bravo] alpha bravo charlie", {second, down, down, up}, 1},
      {"[bravo alpha] alpha bravo charlie", {up, down, ninth}, 0},
      {"[alpha bravo] alpha bravo charlie", {second, down, down, first}, 0},
      {"[alpha bravo] alpha bravo charlie", {second, down, down}, 2},
  };
  for (const Step& step : steps) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    ASSERT_TRUE(switcherShows()) << step.list;
    for (const auto& [key, digit] : step.keys) {
      if (digit) {
        x.chord({XK_Control_L, XK_Shift_L}, key);
      } else {
        x.key(key, false);
      }
    }
    ASSERT_TRUE(choose()) << "the switcher stayed over " << step.list;
    EXPECT_EQ(focusedShell(), panes[step.pane]) << step.list;
  }
}

// A click on a row selects it and leaves the keys with the switcher: the
// arrow moves on from the clicked row and Return chooses where it lands.
TEST_F(GoToDisplay, AClickedRowKeepsTheKeysInTheSwitcher) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";
  const ::Window window = x.windowsOf(appPid).front();
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  // The list starts 88 points down: the Panes header (28 points), then
  // alpha, bravo and charlie (40 each), 2 points apart.
  x.click(*panel, 200, 88 + 30 + 42 + 20);
  x.key(XK_Down, false);
  ASSERT_TRUE(choose()) << "the switcher stayed";
  EXPECT_EQ(focusedShell(), panes[2]);
}

// A click on a section's title selects nothing and leaves the keys with the
// switcher: Return chooses the row that was selected.
TEST_F(GoToDisplay, AClickOnASectionTitleKeepsTheKeysInTheSwitcher) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";
  const ::Window window = x.windowsOf(appPid).front();
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  x.key(XK_Down, false);
  // The Panes header, 28 points from 88 points down.
  x.click(*panel, 200, 88 + 14);
  ASSERT_TRUE(choose()) << "the switcher stayed";
  EXPECT_EQ(focusedShell(), panes[1]);
}

// As a user meets it after a first start: the welcome closed with Escape,
// two panes, a preview of a local page, then the switcher back to a
// terminal. Every Return typed there runs its line, ten in a row.
TEST_F(GoToDisplay, EveryReturnRunsItsLineAfterComingBackFromAPreview) {
  previewShortcut();
  App app(home, {.firstStart = true});
  appPid = app.pid();
  std::optional<::Window> welcome;
  ASSERT_TRUE(waitFor([&] { return (welcome = x.windowTitled(app.pid(), "Welcome to Orvane")).has_value(); }));
  ASSERT_TRUE(x.settle(*welcome));
  x.focus(*welcome);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Welcome to Orvane").has_value(); }));
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return shells().size() == 1; }));
  std::vector<std::string> ids = shells();
  ASSERT_FALSE(titleAndSplit("alpha", ids).empty()) << "no second pane";
  ASSERT_TRUE(name("bravo"));
  openPreview(window);

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  x.type("alph");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  for (int line = 1; line <= 10; ++line) {
    const fs::path ran = home / ("ran-" + std::to_string(line));
    x.type("echo " + std::to_string(line) + " >" + ran.string() + "\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(ran); }, 15s)) << "the Return of line " << line << " ran nothing";
  }
  EXPECT_EQ(focusedShell(), ids[0]);
}

// A command chosen once the palette has the keyboard runs in the window it
// was opened over, though the desktop gives that window the keyboard back
// only after the palette has gone: Rename Workspace asks, and the answer
// names the window.
TEST_F(GoToDisplay, ACommandChosenAfterThePaletteTookTheKeysRunsInItsWindow) {
  stillTextCursor();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p);
  ASSERT_TRUE(switcherShows());
  std::optional<::Window> panel;
  ASSERT_TRUE(waitFor([&] {
    for (::Window shown : x.windowsOf(appPid))
      if (shown != window && x.focusIsIn(shown)) panel = shown;
    return panel.has_value();
  })) << "the palette never took the keyboard";
  ASSERT_TRUE(x.settle(*panel));
  x.type("Rename Workspace");
  ASSERT_TRUE(x.settle(*panel));
  x.type("\n");
  std::optional<::Window> question;
  ASSERT_TRUE(waitFor([&] {
    question.reset();
    for (::Window shown : x.windowsOf(appPid))
      if (shown != window && shown != *panel) question = shown;
    return question && x.settle(*question);
  }, 20s)) << "Rename Workspace asked nothing";
  x.focus(*question);
  x.chord({XK_Control_L}, XK_a);
  x.type("Tools\n");
  EXPECT_TRUE(waitFor([&] { return x.titleOf(window) == "Tools"; }, 20s)) << x.titleOf(window);
}

// The switcher opened over a preview runs its commands there, and a
// preview's row gives the preview the keys: the close chord then closes
// the preview, and every shell lives on.
TEST_F(GoToDisplay, ACommandRunsOverAPreviewAndAPreviewsRowGivesItTheKeys) {
  previewShortcut();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  const std::string first = shells().front();
  openPreview(window);
  const auto previewSaved = [&] { return savedSessionIn(home).dump().find("index.html") != std::string::npos; };
  ASSERT_TRUE(waitFor(previewSaved, 20s)) << "the session holds no preview";

  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p);
  x.type("New Workspace");
  ASSERT_TRUE(choose()) << "the command palette stayed";
  ASSERT_TRUE(waitFor([&] { return shells().size() == 2; }, 20s)) << "New Workspace ran nothing over the preview";
  ASSERT_TRUE(waitFor([&] { return focusedShell() != first; })) << "the new workspace's shell has no keys";

  ASSERT_TRUE(listed("Garden Notes")) << "the preview's page never gave its title";
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows());
  x.type("Garden");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  EXPECT_TRUE(waitFor([&] { return !previewSaved(); }, 20s)) << "the preview stayed";
  // The save without the preview holds both terminals still.
  EXPECT_EQ(terminalsOf(savedSessionIn(home)).size(), 2u) << "a terminal closed in place of the preview";
  EXPECT_EQ(liveShells(), 2u) << "a shell closed in place of the preview";
}

// Ctrl+Shift+Return on a workspace's row moves that workspace into a
// window of its own; the first window keeps the other.
TEST_F(GoToDisplay, TheAlternateChoiceOfAWorkspaceMovesItIntoANewWindow) {
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return shells().size() == 2; }, 20s));
  ASSERT_TRUE(name("zulu"));

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows());
  std::optional<::Window> switcher;
  for (::Window w : x.windowsOf(appPid))
    if (w != window) switcher = w;
  ASSERT_TRUE(switcher);
  ASSERT_TRUE(x.shows(*switcher, [&] { x.type("#zulu"); })) << "the search showed nothing";
  x.chord({XK_Control_L, XK_Shift_L}, XK_Return);
  // Two terminal windows, the switcher gone, each of whose shells answers
  // when typed into.
  std::vector<::Window> windows;
  ASSERT_TRUE(waitFor(
      [&] {
        windows = x.windowsOf(appPid);
        return windows.size() == 2 && std::find(windows.begin(), windows.end(), switcher) == windows.end() &&
               std::all_of(windows.begin(), windows.end(), [&](::Window w) { return x.settle(w); });
      },
      20s));
  std::set<std::string> answered;
  for (::Window shown : windows) {
    x.focus(shown);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(shown); })) << "the window takes no keys";
    answered.insert(focusedShell());
  }
  const std::vector<std::string> all = shells();
  EXPECT_EQ(answered, std::set<std::string>(all.begin(), all.end()));
}

// A pane of another window, chosen in the switcher, has the keys in its
// window: here the first of three panes, from a second window's switcher.
TEST_F(GoToDisplay, APaneOfAnotherWindowChosenHasTheKeysThere) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";
  const ::Window first = x.windowsOf(appPid).front();
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] { return shells().size() == 4 && x.settle(second); }, 20s)) << "no fourth shell";
  x.focus(second);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(second); }));
  ASSERT_TRUE(name("delta"));

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  x.type("alph");
  ASSERT_TRUE(switcherShows());
  x.type("\n");
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 2; }, 20s)) << "the switcher stayed";
  // No window manager hands the chosen window the keyboard here.
  x.focus(first);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(first); }));
  EXPECT_EQ(focusedShell(), panes[0]);
}

// Under a window manager, a pane of the other window chosen in the
// switcher takes every key typed once its window has the keyboard: none
// goes back to the window the switcher was opened from.
TEST_F(GoToDisplay, UnderAWindowManagerAPaneOfAnotherWindowTakesTheKeysTypedRightAfter) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home);
  const ::Window first = startWithShell(app);
  ASSERT_NE(first, 0u);
  const std::string firstShell = shells().front();
  ASSERT_TRUE(name("alpha"));
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] { return shells().size() == 2; })) << "no second shell";
  ASSERT_TRUE(waitFor([&] {
    x.focus(second);
    return x.focusIsIn(second);
  })) << "the second window has not the keys";

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  x.type("alph");
  ASSERT_TRUE(switcherShows());
  x.type("\n");
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 2; }, 20s)) << "the switcher stayed";
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(first); }, 20s)) << "the first window did not take the keys";
  EXPECT_EQ(focusedShell(), firstShell);
}

// The panel moves with the pointer dragged from its background, here the
// empty end of the scope tabs' row, and stays open with the keys.
TEST_F(GoToDisplay, DraggingThePanelsBackgroundMovesIt) {
  stillTextCursor();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  const XServer::Place before = x.placeOf(*panel);
  // Right of the last tab, level with the tabs.
  const int fromX = x.sizeOf(*panel).width - 60, fromY = 60;
  x.pointerAt(*panel, fromX, fromY);
  x.button(1, true);
  for (int step = 1; step <= 8; ++step) x.pointerAt(*panel, fromX + 10 * step, fromY + 6 * step);
  x.button(1, false);
  XServer::Place after = before;
  EXPECT_TRUE(waitFor([&] {
    after = x.placeOf(*panel);
    return after.x >= before.x + 60 && after.y >= before.y + 30;
  })) << "the panel stayed at " << after.x << "," << after.y;
  EXPECT_EQ(x.windowsOf(appPid).size(), 2u) << "the switcher closed";
  x.type("zzqq");
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 1; }, 20s)) << "the switcher lost the keys";
}

// Another program's window taking the keyboard leaves the application, and
// the switcher goes with it rather than float over that program.
TEST_F(GoToDisplay, TheSwitcherClosesWhenAnotherProgramTakesTheKeyboard) {
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(*panel); })) << "the switcher never took the keyboard";

  const ::Window other = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 200, 100, 0, 0, 0);
  XSelectInput(x.display, other, StructureNotifyMask);
  XMapWindow(x.display, other);
  XEvent mapped{};
  ASSERT_TRUE(waitFor([&] { return XCheckTypedWindowEvent(x.display, other, MapNotify, &mapped) == True; }));
  x.focus(other);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 1; }, 20s)) << "the switcher stayed open";
  XDestroyWindow(x.display, other);
}

// Closing the window the switcher was opened over takes the switcher
// along; the other window stays.
TEST_F(GoToDisplay, TheSwitcherClosesWithTheWindowItWasOpenedOver) {
  App app(home);
  const ::Window first = startWithShell(app);
  ASSERT_NE(first, 0u);
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] { return shells().size() == 2 && x.settle(second); }, 20s)) << "no second shell";
  x.focus(second);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(second); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 3; }, 20s)) << "no switcher";

  x.closeWindow(second);
  std::vector<::Window> left;
  EXPECT_TRUE(waitFor([&] { return (left = x.windowsOf(appPid)).size() == 1; }, 20s))
      << left.size() << " windows stayed";
  EXPECT_TRUE(!left.empty() && left.front() == first);
}

// The pane the switcher was opened from closes while it shows: the
// switcher goes with it, and the window keeps its other panes.
TEST_F(GoToDisplay, TheSwitcherClosesWhenThePaneItWasOpenedFromCloses) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";
  x.type("sleep 3; exit\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  ASSERT_TRUE(waitFor([&] { return send("LsTr", "{}").find(panes[2]) == std::string::npos; }, 20s))
      << "the pane did not close: " << send("LsTr", "{}");
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 1; }, 20s)) << "the switcher stayed open";
}

// A listed pane that closes while the switcher shows leaves its
// workspace's row: the icons of what is inside it are those of the panes
// still there, here two shells that share one icon.
TEST_F(GoToDisplay, AClosedPaneLeavesItsWorkspacesIcons) {
  App app(home);
  const std::vector<std::string> panes = threePanes(app);
  ASSERT_EQ(panes.size(), 3u) << "the three panes did not start";
  const ::Window window = x.windowsOf(appPid).front();
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  x.type("alpha");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  x.type("sleep 3; exit\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  x.type("charlie");
  ASSERT_TRUE(choose()) << "the switcher stayed";
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  x.type("#");
  ASSERT_TRUE(waitFor([&] { return send("LsTr", "{}").find(panes[0]) == std::string::npos; }, 20s))
      << "the pane did not close";
  // The workspace's row, alone in its scope, 88 points down and 40 high:
  // each icon is a run of 15 points unlike the row's background, right of
  // its middle; the current dot is narrower.
  const auto icons = [&] {
    const int width = x.sizeOf(*panel).width;
    const std::vector<unsigned long> line = x.pixels(*panel, width / 2, 88 + 20, width / 2 - 12, 1);
    int count = 0, run = 0;
    for (unsigned long p : line) {
      run = XServer::distance(p, line.front()) > 60 ? run + 1 : 0;
      if (run == 10) ++count;
    }
    return count;
  };
  int shown = 0;
  EXPECT_TRUE(waitFor([&] { return x.settle(*panel) && (shown = icons()) == 1; })) << shown << " icons";
}

// The command palette lists more commands than its list shows at once;
// moving the selection past the last row in sight scrolls the list so
// that the selected row stays in sight.
TEST_F(GoToDisplay, MovingTheSelectionDownTheCommandPaletteKeepsItInSight) {
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel) << "the command palette did not open";
  // The list in its frame: 8 points in from the panel's sides, 84 points
  // down and 33 points above the panel's bottom. The highlight of the
  // selected row ends 6 points inside the list's right edge: the column
  // just inside it shows nothing but the highlight and the frame.
  const XServer::Size size = x.sizeOf(*panel);
  const int column = size.width - 8 - 7, top = 84, height = size.height - 33 - top;
  ASSERT_GT(height, 200) << "the palette is not at its full height";
  // The lowest row of the list in sight that carries the highlight, or
  // -1: a run of one colour, 12 pixels or more, unlike the frame's.
  const auto highlighted = [&] {
    const std::vector<unsigned long> pixels = x.pixels(*panel, column, top, 1, height);
    std::map<unsigned long, int> counts;
    for (unsigned long p : pixels) ++counts[p];
    const unsigned long frame =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int found = -1;
    for (size_t y = 0, run = 0; y < pixels.size(); ++y) {
      run = pixels[y] != frame && y > 0 && pixels[y] == pixels[y - 1] ? run + 1 : 0;
      if (run >= 12) found = int(y);
    }
    return found;
  };
  // A busy machine may show the panel still before its list is drawn.
  int first = -1;
  ASSERT_TRUE(waitFor([&] { return (first = highlighted()) >= 0 && first < height / 3; }, 20s))
      << "the first row shows no highlight in the list's top third (highlight at " << first << ")";
  for (int step = 0; step < 80; ++step) x.key(XK_Down, false);
  int row = -1;
  EXPECT_TRUE(waitFor([&] { return (row = highlighted()) >= height * 2 / 3; }, 20s))
      << "the selected row went out of sight (highlight at " << row << ")";
}

// The details of a preview's row show a picture of its page.
TEST_F(GoToDisplay, ThePreviewOfAPreviewsRowShowsItsPage) {
  previewShortcut();
  std::ofstream(home / "site/index.html")
      << "<!doctype html><title>Garden Notes</title><body style='background:#ff0000;margin:0'>&nbsp;";
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  openPreview(window);
  ASSERT_TRUE(listed("Garden Notes")) << "the preview's page never gave its title";

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel) << "the switcher did not open";
  ASSERT_TRUE(x.shows(*panel, [&] { x.type("Garden"); })) << "the search showed nothing";
  x.key(XK_Right, false);
  // The preview's frame: 280 points wide at the panel's right, beside the
  // list.
  const auto red = [&] {
    const XServer::Size size = x.sizeOf(*panel);
    size_t count = 0;
    for (unsigned long p : x.pixels(*panel, size.width - 288, 80, 280, size.height - 110)) {
      if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60 && (p & 0xff) < 60) ++count;
    }
    return count;
  };
  // The page is pictured a moment after it loaded; the row shows the
  // picture it has each time it is selected. The panel grows as the
  // details open: what it shows counts once it is still.
  EXPECT_TRUE(waitFor([&] {
    if (x.settle(*panel) && red() > 3000) return true;
    x.key(XK_Down, false);
    x.key(XK_Up, false);
    return false;
  }, 20s)) << "the miniature shows no page";
}

// A scope tab under the pointer lights up, and goes dark again when the
// pointer leaves it.
TEST_F(GoToDisplay, AScopeTabUnderThePointerLightsUp) {
  stillTextCursor();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  // The scope bar: 12 points in, 48 points down, 24 high; the second tab
  // ("@ Panes") starts some 50 points along it.
  const auto tabs = [&] { return x.pixels(*panel, 12, 48, 300, 24); };
  x.pointerAt(*panel, 400, 20);
  ASSERT_TRUE(x.settle(*panel));
  const std::vector<unsigned long> away = tabs();
  x.pointerAt(*panel, 12 + 80, 60);
  EXPECT_TRUE(waitFor([&] { return tabs() != away; })) << "the tab under the pointer did not light up";
  x.pointerAt(*panel, 400, 20);
  EXPECT_TRUE(waitFor([&] { return tabs() == away; })) << "the tab stayed lit";
}

// A magnifying glass stands left of the search field while every scope is
// searched; a scope's token takes its place.
TEST_F(GoToDisplay, AMagnifyingGlassStandsBeforeTheSearch) {
  stillTextCursor();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  const std::optional<::Window> panel = shownPanel(window);
  ASSERT_TRUE(panel);
  // The search row's first 20 points, 16 in from the panel's edge, hold
  // the glass alone; the field starts 28 points further on.
  const std::vector<unsigned long> glass = x.pixels(*panel, 16, 12, 20, 30);
  const unsigned long behind = x.pixels(*panel, 4, 4, 1, 1).at(0);
  const auto ink = std::count_if(glass.begin(), glass.end(), [&](unsigned long p) { return p != behind; });
  EXPECT_GT(ink, 20) << "no magnifying glass";
}

// Each command in the palette stands beside its own icon: commands of
// different kinds do not all share the stand-in a command without one
// gets.
TEST_F(GoToDisplay, CommandsOfDifferentKindsShowDifferentIcons) {
  stillTextCursor();
  App app(home);
  const ::Window window = startWithShell(app);
  ASSERT_NE(window, 0u);
  std::vector<std::vector<unsigned long>> icons;
  for (const char* title : {"New Window", "New Workspace", "Show All Workspaces", "Previous Prompt"}) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_p);
    const std::optional<::Window> panel = shownPanel(window);
    ASSERT_TRUE(panel) << "the command palette did not open";
    ASSERT_TRUE(x.shows(*panel, [&] { x.type(title); })) << title << " changed nothing";
    // The first row's icon: left of its title, in the list that starts 8
    // points in from the panel's side and 84 down.
    icons.push_back(x.pixels(*panel, 8, 84, 32, 34));
    const unsigned long behind = icons.back().front();
    EXPECT_GT(std::count_if(icons.back().begin(), icons.back().end(),
                            [&](unsigned long p) { return XServer::distance(p, behind) > 60; }),
              20)
        << title << " shows no icon";
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(appPid).size() == 1; })) << "the palette stayed";
  }
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      EXPECT_TRUE(icons[a] != icons[b]) << "rows " << a << " and " << b << " show the same icon";
}

// The panel is drawn in its window's chrome colour, and a change of that
// colour while it is open (here a settings import by a program in the
// terminal) recolours it.
TEST_F(GoToDisplay, AnOpenSwitcherTakesTheNewChromeColour) {
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  appPid = app.pid();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("while [ ! -e ~/go ]; do sleep 0.1; done; $Q settingsImport 'text=layout.chrome-tint = 90' "
         ">$HOME/imported.txt\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(switcherShows()) << "the go-to shortcut showed no switcher";
  ::Window panel = 0;
  for (::Window w : x.windowsOf(app.pid()))
    if (w != terminal) panel = w;
  ASSERT_TRUE(x.settle(panel));
  // The margin above the search row shows nothing but the panel's fill.
  const auto fill = [&] { return x.pixels(panel, 4, 4, 1, 1).at(0) & 0xffffff; };
  const unsigned long before = fill();
  std::ofstream(home / "go");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal, panel}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  unsigned long now = before;
  EXPECT_TRUE(waitFor([&] { return (now = fill()) != before; }, 20s))
      << std::hex << "the panel kept " << before;
  EXPECT_GE(x.windowsOf(app.pid()).size(), 2u) << "the switcher closed";
}

// The switcher's commands show the chords the user has now, as a screen
// reader reads them: one imported while the application runs stands beside
// its command, not the one it had at launch.
class GoToCommandsDisplay : public AutomationSettingsDisplay {
 protected:
  // The switcher's chord, until its window shows beside the terminal's.
  bool openSwitcher(const App& app) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    return waitFor([&] { return x.windowsOf(app.pid()).size() == 2; });
  }
  // The switcher's panel over `terminal`, showing the panes alone, the one
  // pane selected, and its details; 0 when it did not open.
  ::Window openPaneDetails(const App& app, ::Window terminal) {
    if (!openSwitcher(app)) return 0;
    ::Window panel = 0;
    for (::Window w : x.windowsOf(app.pid()))
      if (w != terminal) panel = w;
    x.type("@");
    x.key(XK_Right, false);
    return panel;
  }
  // Find in All Panes chosen in the command palette, until its search shows.
  void findInAllPanesFromThePalette(const App& app) {
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
    treeWith(app, {"frame\tCommand Palette"});
    x.type("find in all");
    treeWith(app, {"list item\tFind in All Panes\u2026, Window & App, Ctrl+Alt+Shift+H"});
    x.type("\n");
    treeWith(app, {"frame\tFind in All Panes"});
  }
};

TEST_F(GoToCommandsDisplay, ACommandShowsTheChordSetWhileTheApplicationRuns) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("$Q settingsImport 'text=shortcut.window-new = [\"ctrl+alt+y\"]' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
  std::optional<::Window> panel;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid()))
      if (w != terminal) panel = w;
    return panel && x.settle(*panel);
  })) << "the command palette did not open";
  x.type("new window");
  std::string read;
  EXPECT_TRUE(waitFor([&] {
    read = atspi("tree " + std::to_string(app.pid()));
    return read.find("New Window, Window & App, Ctrl+Alt+Y") != std::string::npos;
  })) << read;
}

// Find in All Panes has a key of its own, the one its item in the Edit
// menu's Find shows, and the key opens the search of every pane.
TEST_F(GoToCommandsDisplay, FindInAllPanesOpensAtTheKeyItsMenuItemShows) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  std::vector<int> titles;
  ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(terminal)).size() >= 3; })) << titles.size();
  x.click(terminal, titles[2], 11);
  ASSERT_TRUE(waitFor([&] {
    return atspi("press " + std::to_string(app.pid()) + " 'menu item' 'Find'") == "done\n";
  })) << "no Find in the Edit menu";
  std::string read;
  EXPECT_TRUE(waitFor([&] {
    return menuItemChord(read = atspi("tree " + std::to_string(app.pid())), "Find in All Panes\u2026") ==
           "Shift+Ctrl+Alt+H";
  })) << read;
  x.key(XK_Escape, false);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty() && x.keyboardFree(); }, 20s)) << "the menu stayed";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_h);
  treeWith(app, {"frame\tFind in All Panes"});
}

// The scope follows Tab, Shift+Tab, a typed prefix and Backspace in an
// empty field, and the command palette's chord while the switcher shows;
// the panel's title and the selected tab name it, and the list holds what
// the kept query finds in it.
TEST_F(GoToCommandsDisplay, TheKeysChangeTheScopeAndKeepTheQuery) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  enum Key { tab, backtab, backspace, palette };
  struct Case {
    const char* typed;
    std::vector<Key> keys;
    const char* frame;
    const char* tab;
    const char* row;  // a list item that must show, or none
  };
  const std::vector<Case> cases = {
      {"", {tab}, "Go to · Panes", "Panes, prefix @", nullptr},
      {"", {tab, tab, tab}, "Command Palette", "Commands, prefix >", nullptr},
      {"", {backtab}, "Find in All Panes", "Text, prefix /", nullptr},
      {"", {backtab, backtab}, "Command Palette", "Commands, prefix >", nullptr},
      {"#", {}, "Go to · Workspaces", "Workspaces, prefix #", "Workspace 1, 1 pane, current"},
      {">", {backspace}, "Go to", "All", nullptr},
      {"@x", {backspace}, "Go to · Panes", "Panes, prefix @", nullptr},
      {"screenshot", {palette}, "Command Palette", "Commands, prefix >",
       "Export Selection as Image…, Terminal, unavailable"},
  };
  for (const Case& c : cases) {
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "the switcher did not open";
    x.type(c.typed);
    for (Key key : c.keys) {
      if (key == tab) x.key(XK_Tab, false);
      if (key == backtab) x.chord({XK_Shift_L}, XK_Tab);
      if (key == backspace) x.key(XK_BackSpace, false);
      if (key == palette) x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
    }
    std::string tree;
    EXPECT_TRUE(waitFor([&] {
      tree = atspi("tree " + pid);
      return tree.find("\tframe\t" + std::string(c.frame) + "\t") != std::string::npos &&
             tree.find("\tradio button\t" + std::string(c.tab) + "\t\tselected") != std::string::npos &&
             (c.row == nullptr || tree.find("\tlist item\t" + std::string(c.row) + "\t") != std::string::npos);
    })) << c.typed << " and " << c.keys.size() << " keys:\n" << tree;
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the switcher stayed";
  }
}

// A text row found with "/" opens its line in the pane; the next switcher
// offers that query first, and Return on it searches again in the text
// scope, the switcher open. Return on an unavailable command does nothing.
TEST_F(GoToCommandsDisplay, ARecentQuerySearchesAgainAndAnUnavailableCommandStays) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  const auto open = [&] {
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    return waitFor([&] { return x.windowsOf(app.pid()).size() == 2; });
  };
  x.type("echo marmalade$((6*7))\n");
  ASSERT_TRUE(open()) << "the switcher did not open";
  x.type("/marmalade");
  treeWith(app, {"frame\tFind in All Panes", "list item\tmarmalade42, ~ · line 2, Workspace 1"});
  x.type("\n");
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the switcher stayed";

  ASSERT_TRUE(open()) << "the switcher did not open again";
  treeWith(app, {"frame\tGo to", "list item\tmarmalade, Find in All Panes"});
  x.type("\n");
  treeWith(app, {"frame\tFind in All Panes", "list item\tmarmalade42, ~ · line 2, Workspace 1"});
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the switcher closed";
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the switcher stayed";

  ASSERT_TRUE(open()) << "the switcher did not open a third time";
  x.type(">export selection");
  treeWith(app, {"frame\tCommand Palette", "list item\tExport Selection as Image…, Terminal, unavailable"});
  x.type("\n");
  x.type("x");
  // The typed key lands in the field and finds nothing; the panel is still there.
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = atspi("tree " + pid);
    return tree.find("\tlist item\tExport Selection") == std::string::npos;
  })) << tree;
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the switcher closed";
}

// A click on a scope tab searches that scope; a click on the token left
// of the field goes back to every scope.
TEST_F(GoToCommandsDisplay, AClickOnATabOrTheTokenChangesTheScope) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  std::optional<::Window> panel;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid()))
      if (w != terminal) panel = w;
    return panel && x.settle(*panel);
  })) << "the switcher did not open";
  const auto shows = [&](const std::string& frame, const std::string& tab) {
    std::string tree;
    const bool found = waitFor([&] {
      tree = atspi("tree " + std::to_string(app.pid()));
      return tree.find("\tframe\t" + frame + "\t") != std::string::npos &&
             tree.find("\tradio button\t" + tab + "\t\tselected") != std::string::npos;
    });
    EXPECT_TRUE(found) << tree;
    return found;
  };
  std::optional<Box> tab;
  ASSERT_TRUE(waitFor([&] { return (tab = extents(app, "radio button", "Workspaces, prefix #")).has_value(); }));
  x.click(*panel, tab->midX(), tab->midY());
  ASSERT_TRUE(shows("Go to · Workspaces", "Workspaces, prefix #")) << "the click on the tab changed nothing";
  std::optional<Box> token;
  ASSERT_TRUE(waitFor([&] { return (token = extents(app, "push button", "Searching workspaces")).has_value(); }));
  x.click(*panel, token->midX(), token->midY());
  EXPECT_TRUE(shows("Go to", "All")) << "the click on the token changed nothing";
}

// The rows a query finds stand in the order of how they match: a title
// that is the query, then titles that begin with it, then titles that hold
// it, then rows found only by their other words (a command's aliases), in
// the palette's order within each. Searching everything, the best match
// stands first as the top hit, and the commands under it leave it out.
TEST_F(GoToCommandsDisplay, RowsStandInTheOrderOfHowTheyMatchTheQuery) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  // The titles of the list's rows, top to bottom.
  const auto rows = [&] {
    std::vector<std::string> titles;
    std::istringstream tree(atspi("tree " + pid));
    constexpr std::string_view kItem = "\tlist item\t";
    for (std::string line; std::getline(tree, line);) {
      const size_t at = line.find(kItem);
      if (at == std::string::npos) continue;
      const size_t from = at + kItem.size();
      titles.push_back(line.substr(from, line.find_first_of(",\t", from) - from));
    }
    return titles;
  };
  struct Case {
    const char* typed;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {">preview", {"New Preview\u2026", "New Preview Below\u2026", "Reload Preview", "Undo Close"}},
      {">columns", {"Fit All Columns in Viewport", "Fit Column to Default Width"}},
      {">find",
       {"Find\u2026", "Find Next", "Find Previous", "Find in All Panes\u2026", "Use Selection for Find"}},
      {">title", {"Set Title\u2026", "Reset Title", "Name Window\u2026"}},
      {">new window", {"New Window"}},
      {"find", {"Find\u2026", "Find Next", "Find Previous", "Find in All Panes\u2026", "Use Selection for Find"}},
  };
  for (const Case& c : cases) {
    x.focus(terminal);
    ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
    x.type(c.typed);
    std::vector<std::string> shown;
    EXPECT_TRUE(waitFor([&] { return (shown = rows()) == c.titles; }))
        << c.typed << ": " << ::testing::PrintToString(shown);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the switcher stayed";
  }
}

// A workspace that closes while the switcher lists it leaves the list at
// once; the switcher, opened from another workspace, stays.
TEST_F(GoToCommandsDisplay, AWorkspaceThatClosesLeavesTheOpenSwitchersList) {
  std::ofstream(home / ".bashrc") << "touch \"$HOME/started-$ORVANE_TERMINAL_ID\"\n";
  std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  const auto shells = [&] {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(home))
      count += entry.path().filename().string().starts_with("started-");
    return count;
  };
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(waitFor([&] { return shells() == 1; }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return shells() == 2; })) << "no second workspace";
  // The second workspace's shell has the keys; it ends when told.
  x.type("touch $HOME/waiting; while [ ! -e $HOME/leave ]; do sleep 0.1; done; exit\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "waiting"); })) << "the second shell took no keys";
  x.chord({XK_Control_L, XK_Shift_L}, XK_Tab);
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type("#");
  const std::string pid = std::to_string(app.pid());
  // Whether a row's text starts with `text`.
  const auto listed = [&](const std::string& text) {
    return atspi("tree " + pid).find("\tlist item\t" + text) != std::string::npos;
  };
  ASSERT_TRUE(waitFor([&] { return listed("Workspace 1,") && listed("Workspace 2,"); })) << atspi("tree " + pid);
  EXPECT_TRUE(listed("Workspace 1, 1 pane, current\t")) << "the switcher was opened from the second workspace";

  std::ofstream(home / "leave").flush();
  EXPECT_TRUE(waitFor([&] { return !listed("Workspace 2,"); }, 20s)) << atspi("tree " + pid);
  EXPECT_TRUE(listed("Workspace 1,"));
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the switcher closed";
}

// Find in All Panes chosen in the command palette opens the search across
// all panes over the same window, which takes the keys and finds a line.
TEST_F(GoToCommandsDisplay, FindInAllPanesChosenInThePaletteOpensTheTextSearch) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("echo quince$((6*7))\n");
  findInAllPanesFromThePalette(app);
  x.type("quince");
  treeWith(app, {"list item\tquince42, ~ \u00b7 line 2, Workspace 1"});
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u);
}

// The search across all panes says under its list what it found: how
// many lines in how many terminals, that a terminal with more lines than
// are listed shows only its first ones, and that nothing matches.
TEST_F(GoToCommandsDisplay, FindInAllPanesSaysHowManyLinesItFoundInHowManyTerminals) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  const std::string first = focusedShell();
  // Never typed whole, so the command lines match nothing.
  ASSERT_TRUE(runTyped("clear; seq -f 'dam''son%g' 250"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] {
    const std::string now = focusedShell();
    return !now.empty() && now != first;
  })) << "no second terminal";
  ASSERT_TRUE(runTyped("clear; echo dam''son-beside"));
  findInAllPanesFromThePalette(app);
  const std::string pid = std::to_string(app.pid());
  const auto statusReads = [&](const std::string& status) {
    std::string tree;
    const bool read = waitFor([&] {
      tree = atspi("tree " + pid);
      return tree.find("\tlabel\t" + status) != std::string::npos;
    });
    EXPECT_TRUE(read) << status << " in\n" << tree;
  };
  x.type("damson");
  statusReads("201 lines in 2 terminals (showing the first 200 per terminal)   ");
  treeWith(app, {"label\tOnly the first 200 lines"});
  x.type("-b");
  statusReads("1 line in 1 terminal   ");
  x.type("zz");
  statusReads("No matches\t");
}

// Under a window manager, from the second of two windows: a line of the
// first window's terminal found in all panes is named with its window,
// and chosen, that window comes forward with the keys and its terminal's
// find bar open on the query.
TEST_F(GoToCommandsDisplay, AFoundLineInTheOtherWindowBringsThatWindowForwardWithTheKeys) {
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  App app(home, environment());
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const std::string firstShell = focusedShell();
  ASSERT_FALSE(firstShell.empty());
  x.type("clear; echo quince$((6*7))\n");
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] {
    x.focus(second);
    return x.focusIsIn(second);
  })) << "the second window has not the keys";
  const std::string secondShell = focusedShell();
  ASSERT_FALSE(secondShell.empty());
  ASSERT_NE(secondShell, firstShell);
  // The tree once a line of it holds every text wanted.
  const auto lineWith = [&](const std::vector<std::string>& texts) {
    std::string tree;
    const bool found = waitFor([&] {
      tree = atspi("tree " + std::to_string(app.pid()));
      std::istringstream lines(tree);
      for (std::string line; std::getline(lines, line);)
        if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return line.find(t) != std::string::npos; }))
          return true;
      return false;
    });
    EXPECT_TRUE(found) << "the tree read:\n" << tree;
  };

  findInAllPanesFromThePalette(app);
  x.type("quince");
  lineWith({"list item\tquince42, ", "Window 1"});
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; }, 20s)) << "the search stayed";
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(first); }, 20s)) << "the first window did not take the keys";
  treeWith(app, {"entry\tFind in terminal"});
  x.key(XK_Escape, false);
  EXPECT_EQ(focusedShell(), firstShell);
}

// A screen reader hears the titles of the list's sections and the notes
// under them as they are drawn: the top hit, the commands with how many
// of them show, and how many more there are.
TEST_F(GoToCommandsDisplay, AScreenReaderReadsTheSectionTitlesAndNotes) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type("new");
  // The list is read again as each letter narrows it.
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = atspi("tree " + std::to_string(app.pid()));
    return tree.find("\tlabel\tTOP HIT\t") != std::string::npos &&
           tree.find("\tlabel\tCOMMANDS  4 of ") != std::string::npos &&
           tree.find(" more commands\t") != std::string::npos;
  })) << tree;
}

// A query of three letters or more also searches the text of the panes:
// a Text section shows the first six lines found, counts them all and
// says how to see the rest, and "/" before the query then lists them.
TEST_F(GoToCommandsDisplay, AQueryOfThreeLettersAlsoListsTheFirstLinesFoundInThePanes) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  // The terminal answers the position report only after it has read the
  // lines before it.
  x.type("clear; for i in $(seq 11); do echo damson$i; done; stty -echo; printf '\\033[6n'; read -rs -d R; "
         "stty echo; : >$HOME/shown\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); }));
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type("damson");
  const std::string tree =
      treeWith(app, {"label\tTEXT  6 of 11", "list item\tdamson6, ~ \u00b7 line 6, Workspace 1",
                     "label\t5 more lines \u00b7 type / first to see them all"});
  EXPECT_EQ(tree.find("damson7, ~"), std::string::npos) << tree;
  x.key(XK_Home, false);
  x.type("/");
  treeWith(app, {"frame\tFind in All Panes", "list item\tdamson11, ~ \u00b7 line 11, Workspace 1"});
}

// A scope tab is as wide as its title in its present weight: the Commands
// tab reached by Tab is drawn and placed as when the palette opens there,
// its semibold title whole, not cut short at the width it had unselected.
TEST_F(GoToCommandsDisplay, ATabReachedByTabIsWideEnoughForItsTitle) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string tab = "Commands, prefix >";
  struct Look {
    Box box;
    std::vector<unsigned long> pixels;
  };
  // The selected Commands tab once the panel over `terminal` shows it.
  const auto look = [&](const std::function<void()>& open) -> std::optional<Look> {
    x.focus(terminal);
    x.pointerAt(terminal, 4, 4);
    open();
    std::optional<::Window> panel;
    std::optional<Box> box;
    if (!waitFor([&] {
          for (::Window w : x.windowsOf(app.pid()))
            if (w != terminal) panel = w;
          return panel && atspi("tree " + std::to_string(app.pid())).find("\tradio button\t" + tab + "\t\tselected") !=
                              std::string::npos;
        }))
      return std::nullopt;
    if (!waitFor([&] { return (box = extents(app, "radio button", tab)).has_value(); }) || !x.settle(*panel))
      return std::nullopt;
    Look seen{*box, x.pixels(*panel, box->x, box->y, box->width, box->height)};
    x.key(XK_Escape, false);
    if (!waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) return std::nullopt;
    return seen;
  };
  const std::optional<Look> opened = look([&] { x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p); });
  ASSERT_TRUE(opened) << "the command palette did not show its tab";
  const std::optional<Look> reached = look([&] {
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    for (int i = 0; i < 3; ++i) x.key(XK_Tab, false);
  });
  ASSERT_TRUE(reached) << "Tab did not reach the commands";
  EXPECT_EQ(reached->box.x, opened->box.x);
  EXPECT_EQ(reached->box.width, opened->box.width) << "the tab kept the width of its unselected title";
  EXPECT_TRUE(reached->pixels == opened->pixels) << "the tab's title is drawn otherwise";
}

// The right arrow moves the caret while it is inside the query and opens
// the details once it is at the end; a command's details name the pane it
// will run on.
TEST_F(GoToCommandsDisplay, TheRightArrowMovesTheCaretThenShowsWhereACommandRuns) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type(">new windo");
  treeWith(app, {"frame\tCommand Palette", "list item\tNew Window, Window & App, Ctrl+Shift+N"});
  x.key(XK_Left, false);
  x.key(XK_Right, false);
  // The caret is at the end again: the typed key completes the word.
  x.type("w");
  treeWith(app, {"list item\tNew Window, Window & App, Ctrl+Shift+N"});
  const std::string note = "Runs on ~, the pane that had the focus.";
  EXPECT_EQ(atspi("tree " + pid).find(note), std::string::npos) << "the details opened with the caret inside";
  x.key(XK_Right, false);
  treeWith(app, {"label\t" + note});
}

// A command's details say its group, its chord or that it has none, and
// whether it can run here.
TEST_F(GoToCommandsDisplay, ACommandsDetailsSayItsGroupItsChordAndWhetherItRunsHere) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type(">name window");
  treeWith(app, {"list item\tName Window\u2026, Window & App"});
  x.key(XK_Right, false);
  treeWith(app, {"label\tGroup", "label\tWindow & App", "label\tShortcut", "label\tUnassigned", "label\tHere",
                 "label\tAvailable"});
}

// A screen reader reads the status line under the list: the keys of the
// selected row, then that nothing matches.
TEST_F(GoToCommandsDisplay, AScreenReaderReadsTheStatusLine) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  x.type("@");
  treeWith(app, {"label\t↩ Go to pane   Ctrl+Shift+↩ Open a terminal beside it   → Details   ⇥ Scope   esc Close"});
  x.type("zzqq");
  treeWith(app, {"label\tNo matching panes"});
}

// A screen reader reads the details beside the list: the preview names
// itself, its heading and facts, and the live picture of the pane.
TEST_F(GoToCommandsDisplay, AScreenReaderReadsTheDetailsOfARow) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(openSwitcher(app)) << "the switcher did not open";
  // The panes alone, the one pane selected, and its details.
  x.type("@");
  x.key(XK_Right, false);
  std::string read;
  EXPECT_TRUE(waitFor([&] {
    read = atspi("tree " + std::to_string(app.pid()));
    return read.find("\tPreview\t") != std::string::npos && read.find("\tMiniature of ") != std::string::npos &&
           read.find("\tDirectory\t") != std::string::npos;
  })) << read;
}

// The live picture of a pane in the details stands in a frame of its own:
// a thin line runs down its side, apart from the preview's background and
// from the terminal's, and its corners are rounded off.
TEST_F(GoToCommandsDisplay, APanesMiniatureStandsInARoundedFrame) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window panel = openPaneDetails(app, terminal);
  ASSERT_NE(panel, 0u) << "the switcher did not open";
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "image", "Miniature of ~")).has_value(); }))
      << "no miniature in the details";
  const auto pixel = [&](int px, int py) { return x.pixels(panel, px, py, 1, 1).at(0); };
  // The left side's middle half, the preview's background 3 points out,
  // and the terminal's just inside the line.
  std::string seen;
  EXPECT_TRUE(waitFor([&] {
    if (!x.settle(panel)) return false;
    const unsigned long outside = pixel(box->x - 3, box->midY()), inside = pixel(box->x + 3, box->midY());
    std::ostringstream out;
    out << std::hex << "outside " << outside << " inside " << inside << " side";
    bool lined = true;
    for (int py = box->y + box->height / 4; py < box->y + box->height * 3 / 4; py += 4) {
      const unsigned long side = pixel(box->x, py);
      out << ' ' << side;
      lined = lined && XServer::distance(side, outside) > 30 && XServer::distance(side, inside) > 30;
    }
    const unsigned long corner = pixel(box->x, box->y);
    out << " corner " << corner;
    seen = out.str();
    return lined && XServer::distance(corner, outside) < 12;
  })) << seen;
}

// The picture of a pane in the details follows the terminal while the
// switcher is open: what the shell prints after the details showed it
// shows there too.
TEST_F(GoToCommandsDisplay, APanesMiniatureFollowsWhatItsTerminalPrints) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  // A green screen, and a red one once the test says so.
  std::ofstream(home / "red") << "printf '\\033[42m\\033[2J'; while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; "
                                 "printf '\\033[41m\\033[2J'; read\n";
  fs::permissions(home / "red", fs::perms::owner_all);
  x.type("./red\n");
  const ::Window panel = openPaneDetails(app, terminal);
  ASSERT_NE(panel, 0u) << "the switcher did not open";
  // Named for the pane, whose title is the command running.
  std::smatch named;
  std::string tree;
  ASSERT_TRUE(waitFor([&] {
    tree = atspi("tree " + std::to_string(app.pid()));
    return std::regex_search(tree, named, std::regex("\timage\t(Miniature of [^\t]*)\t"));
  })) << tree;
  const std::string miniature = named[1];
  std::optional<Box> box;
  ASSERT_TRUE(waitFor([&] { return (box = extents(app, "image", miniature)).has_value(); })) << miniature;
  // The pixels of the miniature in which one primary stands out.
  const auto shown = [&](int shift) {
    size_t n = 0;
    for (unsigned long p : x.pixels(panel, box->x, box->y, box->width, box->height)) {
      const int c = int((p >> shift) & 0xff), rest = int(((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) - c;
      n += c > 100 && c > rest / 2 + 60;
    }
    return n;
  };
  const auto red = [&] { return shown(16); };
  const auto green = [&] { return shown(8); };
  const size_t area = size_t(box->width) * size_t(box->height);
  ASSERT_TRUE(waitFor([&] { return green() > area / 2; })) << green() << " green pixels of " << area;
  EXPECT_EQ(red(), 0u);
  std::ofstream(home / "go");
  EXPECT_TRUE(waitFor([&] { return red() > area / 2; })) << red() << " red pixels of " << area;
}

// The palette's list is read by the scope's name, its rows as its items,
// and a row draws its icon in the box at its leading edge: ink there
// against the row's own background, just right of the box.
TEST_F(GoToCommandsDisplay, TheListIsNamedForItsScopeAndARowShowsItsIcon) {
  App app(home, environment());
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string pid = std::to_string(app.pid());
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
  std::optional<::Window> panel;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid()))
      if (w != terminal) panel = w;
    return panel && x.settle(*panel);
  })) << "the command palette did not open";
  x.type("new window");
  std::string tree, row;
  ASSERT_TRUE(waitFor([&] {
    tree = atspi("tree " + pid);
    std::istringstream lines(tree);
    int list = -1;
    for (std::string line; std::getline(lines, line);) {
      if (line.find('\t') == std::string::npos) continue;
      const std::string rest = line.substr(line.find('\t') + 1);
      if (rest.starts_with("list\tOrvane commands")) list = std::stoi(line);
      if (list >= 0 && std::stoi(line) == list + 1 && rest.starts_with("list item\tNew Window, "))
        row = rest.substr(10, rest.find('\t', 10) - 10);
    }
    return !row.empty();
  })) << "no row of the list \"Orvane commands\" for New Window:\n" << tree;

  std::istringstream out(atspi("extents " + pid + " 'list item' '" + row + "'"));
  int left = 0, top = 0, width = 0, height = 0;
  std::string done;
  ASSERT_TRUE(out >> left >> top >> width >> height >> done && done == "done") << row;
  ASSERT_TRUE(x.settle(*panel));
  const int middle = top + height / 2;
  const std::vector<unsigned long> beside = x.pixels(*panel, left + 31, middle, 1, 1);
  const std::vector<unsigned long> box = x.pixels(*panel, left + 6, middle - 11, 22, 22);
  ASSERT_EQ(beside.size(), 1u);
  const auto ink =
      std::count_if(box.begin(), box.end(), [&](unsigned long p) { return XServer::distance(p, beside[0]) > 60; });
  EXPECT_GT(ink, 30) << "the row's icon box is blank";

  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) << "the palette stayed";
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  EXPECT_TRUE(waitFor([&] { return atspi("tree " + pid).find("\tlist\tGo to results") != std::string::npos; }))
      << atspi("tree " + pid);
}

}  // namespace
}  // namespace orvane::testing
