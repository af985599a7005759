// The main menu as a user of the running application meets it: the bar
// above the terminal opens its menus with the pointer, a chosen item and
// its shortcut run the same command, Ctrl+Shift+Q asks before a running
// program is ended, also after a log-out the user turned down, and the
// session's end then quits all the same, the quit question stands over
// the window, the desktop's close of a window reaches it under a prompt,
// closing a window ends even a shell that ignores the hang-up or a program
// that closed its terminal, a close question answered from the keyboard
// gives the keys back to its window, Ctrl+Shift+comma opens the settings,
// Orvane Help opens the help book in the desktop's browser, Send Feedback
// writes to the makers or shows their address, and Start Speaking says the
// selection through the desktop's speech service; keys typed right after
// Escape closed a menu reach the terminal, View's font-size items resize
// the terminal's grid, View's full-screen item takes the window full screen
// and then offers the way out, and Edit's Undo Close brings a closed
// terminal back with its title; quitting with a menu open ends cleanly, and
// Quit Orvane chosen under a full-screen program brings the shell's screen
// back.
#include <glib.h>

#include <algorithm>
#include <functional>
#include <set>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/SessionManagerStandIn_test_util.h"

namespace orvane::testing {
namespace {

class MenuDisplay : public OrvaneDisplay {
 protected:
  // The process's shown windows, those the desktop manages or its pop-ups
  // (menus), which it does not.
  std::vector<::Window> shownWindows(pid_t pid, bool popUp) {
    std::vector<::Window> out;
    for (::Window window : x.windowsOf(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(x.display, window, &attributes) && attributes.map_state == IsViewable &&
          bool(attributes.override_redirect) == popUp) {
        out.push_back(window);
      }
    }
    return out;
  }
  std::vector<::Window> managedWindows(pid_t pid) { return shownWindows(pid, false); }
  size_t popUps(pid_t pid) { return shownWindows(pid, true).size(); }

  // The title of the menu item that has the keyboard's focus; empty while
  // none has it.
  std::string focusedItem() {
    std::string name = output("/usr/bin/python3 '" + std::string(ORVANE_ATSPI_CLIENT) + "' focused " +
                              std::to_string(app_->pid()) + " 'menu item' 2>/dev/null");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  // Opens the bar's menu of that index and runs its item titled `item`
  // from the keyboard. The menu opens with its first item focused; each
  // Down moves the focus on once the one before has.
  void chooseItem(::Window window, size_t menu, const std::string& item) {
    const std::vector<int> titles = x.menuTitles(window);
    ASSERT_GT(titles.size(), menu) << "the menu bar shows " << titles.size() << " titles";
    x.click(window, titles[menu], 11);
    ASSERT_TRUE(waitFor([&] { return popUps(app_->pid()) == 1; }, 20s)) << "no menu opened";
    std::string focused;
    ASSERT_TRUE(waitFor([&] { return !(focused = focusedItem()).empty(); }, 20s)) << "the menu took no keys";
    std::set<std::string> passed;
    while (focused != item) {
      ASSERT_TRUE(passed.insert(focused).second) << "no item " << item << " in the menu";
      x.key(XK_Down, false);
      const std::string before = focused;
      ASSERT_TRUE(waitFor([&] { return (focused = focusedItem()) != before && !focused.empty(); }, 20s))
          << "Down left the focus on " << before;
    }
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return popUps(app_->pid()) == 0 && x.keyboardFree(); }, 20s))
        << "the menu stays open";
  }

  // What the focused terminal's shell says its terminal is, once a command
  // typed now reaches a shell.
  std::string terminalID(::Window window) {
    std::string id;
    EXPECT_TRUE(waitFor([&] {
      x.focus(window);
      std::filesystem::remove(home / "id.txt");
      x.type("echo $ORVANE_TERMINAL_ID >$HOME/id.txt\n");
      // Keys typed before the new terminal had the focus went to another.
      if (!waitFor([&] { return readFile(home / "id.txt").find('\n') != std::string::npos; }, 5s))
        return false;
      id = readFile(home / "id.txt");
      return !seen_.contains(id);
    })) << "no new terminal answers";
    seen_.insert(id);
    return id;
  }

  ::Window startApp(App& app) {
    app_ = &app;
    const ::Window window = start(app);
    if (window != 0) terminalID(window);
    return window;
  }


  // The question that `ask` brings up beside the application's one window.
  // The window once `sleep 300` runs in its terminal and the application
  // knows it does; 0 when either failed.
  ::Window startBusy(App& app) {
    const ::Window window = startApp(app);
    if (window == 0) return 0;
    x.type("sleep 300\n");
    return waitFor([&] { return runs(app.pid(), "sleep 300"); }) && commandsRunning(1) ? window : 0;
  }

  // The same with a second terminal beside the first that runs it.
  ::Window startBusyBeside(App& app) {
    const ::Window window = startApp(app);
    if (window == 0) return 0;
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    terminalID(window);
    x.type("sleep 300\n");
    return waitFor([&] { return runs(app.pid(), "sleep 300"); }) && commandsRunning(1) ? window : 0;
  }

  std::optional<::Window> questionAfter(pid_t pid, ::Window window, const std::function<void()>& ask) {
    ask();
    if (!waitFor([&] { return managedWindows(pid).size() == 2; })) return std::nullopt;
    const std::vector<::Window> windows = managedWindows(pid);
    return windows.front() == window ? windows.back() : windows.front();
  }

  bool runs(pid_t pid, const std::string& command) {
    const std::vector<pid_t> all = descendantsOf(pid);
    return std::any_of(all.begin(), all.end(), [&](pid_t p) {
      std::string line = readFile("/proc/" + std::to_string(p) + "/cmdline");
      std::replace(line.begin(), line.end(), '\0', ' ');
      return line.rfind(command, 0) == 0;
    });
  }

  // An open menu other than `except`, once it shows `count` lines of text
  // that read the same twice (a menu slides into place), and the lines'
  // middles; the rounded edges are no lines.
  std::optional<::Window> settledMenu(size_t count, std::vector<int>& lines, ::Window except = 0,
                                      bool atLeast = false) {
    std::optional<::Window> found;
    std::vector<int> before;
    const bool settled = waitFor([&] {
      std::this_thread::sleep_for(150ms);
      for (::Window open : x.popUpWindows(app_->pid())) {
        if (open == except) continue;
        const int height = x.sizeOf(open).height;
        std::vector<int> shown = x.menuRows(open);
        std::erase_if(shown, [&](int row) { return row < 30 || row > height - 30; });
        before = std::exchange(lines, shown);
        found = open;
        return (atLeast ? lines.size() >= count : lines.size() == count) && lines == before;
      }
      return false;
    }, 20s);
    return settled ? found : std::nullopt;
  }

  // Opens the bar's menu of that index with a click on its title and
  // clicks its line of that index (the lines of text, faint disabled ones
  // not counted), then waits until the menu has gone and let go of the keys.
  void clickItem(::Window window, size_t menu, size_t line) {
    const std::vector<int> titles = x.menuTitles(window);
    ASSERT_GT(titles.size(), menu) << "the menu bar shows " << titles.size() << " titles";
    x.click(window, titles[menu], 11);
    std::vector<int> lines;
    const std::optional<::Window> open = settledMenu(line + 1, lines, 0, true);
    ASSERT_TRUE(open) << menuSeen(lines);
    x.click(*open, x.sizeOf(*open).width / 3, lines[line]);
    ASSERT_TRUE(waitFor([&] { return popUps(app_->pid()) == 0 && x.keyboardFree(); }, 20s))
        << "the menu stays open";
  }

  // The focused terminal's grid as its program reads it: rows and columns.
  std::pair<int, int> grid(::Window window) {
    x.focus(window);
    fs::remove(home / "size.txt");
    x.type("stty size >$HOME/size.tmp; mv $HOME/size.tmp $HOME/size.txt\n");
    std::pair<int, int> size;
    EXPECT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); }, 30s)) << "the shell did not answer";
    std::istringstream(readFile(home / "size.txt")) >> size.first >> size.second;
    return size;
  }

  App* app_ = nullptr;
  std::set<std::string> seen_;
};

constexpr size_t kFileMenu = 1;
constexpr size_t kWorkspaceMenu = 5;
constexpr size_t kEditMenu = 2;
constexpr size_t kViewMenu = 3;
// Its lines: Go to, Command Palette, Terminal Inspector, then the font's.
constexpr size_t kIncreaseFont = 3;
constexpr size_t kDecreaseFont = 4;
constexpr size_t kResetFont = 5;
constexpr size_t kHelpMenu = 7;

// Quitting while a menu of the window is open (the terminal's context
// menu, a menu of the bar, a workspace's menu over the panel beside the
// rail) ends the application as any quit does: a window going there took
// its focus through an input method already gone.
TEST_F(MenuDisplay, QuittingWhileAMenuIsOpenEndsTheApplicationCleanly) {
  struct Way {
    const char* menu;
    std::function<void(::Window)> open;
  };
  const Way ways[] = {
      {"the terminal's context menu",
       [&](::Window window) {
         x.click(window, x.sizeOf(window).width / 2, x.sizeOf(window).height / 2, 3);
       }},
      {"the File menu", [&](::Window window) { x.click(window, x.menuTitles(window).at(kFileMenu), 11); }},
      {"a workspace's menu in the rail",
       [&](::Window window) {
         std::optional<int> caret;
         ASSERT_TRUE(waitFor([&] { return (caret = caretMiddle(window)).has_value(); })) << "no caret in the rail";
         x.pointerAt(window, kRailWidth / 2, *caret);
         ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app_->pid()).empty(); }, 20s)) << "no panel";
         x.click(window, kRailWidth / 2, *caret, 3);
         ASSERT_TRUE(waitFor([&] { return x.popUpWindows(app_->pid()).size() == 2; }, 20s)) << "no menu";
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.menu);
    App app(home);
    app_ = &app;
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(way.open(window));
    ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app.pid()).empty(); }, 20s)) << "no menu opened";
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
    app_ = nullptr;
  }
}

TEST_F(MenuDisplay, NewWindowRunsFromTheFileMenu) {
  App app(home);
  const ::Window first = startApp(app);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(x.menuTitles(first).size(), 8u) << "Orvane, File, Edit, View, Terminal, Workspace, Window, Help";

  chooseItem(first, kFileMenu, "New Window");
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 2; })) << "no second window";
  const std::vector<::Window> windows = managedWindows(app.pid());
  terminalID(windows.front() == first ? windows.back() : windows.front());
}

TEST_F(MenuDisplay, NewWorkspaceRunsFromTheWorkspaceMenuAndFromItsShortcut) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);

  chooseItem(window, kWorkspaceMenu, "New Workspace");
  terminalID(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  terminalID(window);
  EXPECT_EQ(seen_.size(), 3u) << "three workspaces, each with a shell of its own";
  EXPECT_EQ(managedWindows(app.pid()).size(), 1u) << "in the one window";
}

TEST_F(MenuDisplay, QuittingWithAProgramRunningAsksAndEndsEveryChildOnlyWhenTold) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  x.type("sleep 300\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();

  // The question comes up; Escape keeps everything.
  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 2; })) << "no question";
  std::vector<::Window> windows = managedWindows(app.pid());
  const ::Window question = windows.front() == window ? windows.back() : windows.front();
  x.focus(question);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
  EXPECT_TRUE(alive(app.pid()));
  EXPECT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";

  // Asked again, Quit ends the program and the application.
  const std::vector<pid_t> children = descendantsOf(app.pid());
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 2; }))
      << "no question the second time";
  windows = managedWindows(app.pid());
  x.focus(windows.front() == window ? windows.back() : windows.front());
  x.key(XK_Return, false);
  EXPECT_EQ(app.waitForExit(), 0);
  for (pid_t child : children)
    EXPECT_TRUE(waitFor([&] { return !alive(child); }, 10s)) << "child " << child << " lives on";
}

// A log-out asks before a running program is ended, and when the user
// turns it down the log-out is held back until the session manager gives
// it up, and the application is the user's again: once the program has
// ended, Ctrl+Shift+Q asks the quit question instead of quitting at once
// as a log-out does.
TEST_F(MenuDisplay, AQuitAfterATurnedDownLogOutAsksTheQuitQuestion) {
  SessionManagerStandIn session;
  ASSERT_TRUE(session.start()) << "the test's bus has another session manager";
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.registered()) << "the application did not join the session";
  x.type(markPrompts("ended") + "sleep 300\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();

  std::optional<::Window> question = questionAfter(app.pid(), window, [&] { session.askToEnd(); });
  ASSERT_TRUE(question) << "the log-out asked nothing";
  x.focus(*question);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
  // The manager is asked to hold the log-out back, until it gives it up.
  EXPECT_TRUE(waitFor([&] { return session.holdsLogOut(); })) << "the log-out goes on";
  session.cancelEnd();
  EXPECT_TRUE(waitFor([&] { return !session.holdsLogOut(); })) << "the log-out stays held";
  ASSERT_TRUE(alive(app.pid()));
  ASSERT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";

  x.focus(window);
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(commandEnded("ended")) << "the program did not end";
  // Ended, as a process its parent, the test, has yet to reap.
  const auto quit = [&] {
    const std::string stat = readFile("/proc/" + std::to_string(app.pid()) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
  };
  question = questionAfter(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_q); });
  ASSERT_FALSE(quit()) << "the application quit without its question";
  ASSERT_TRUE(question) << "the quit asked nothing";
  x.focus(*question);
  x.key(XK_Return, false);
  EXPECT_EQ(app.waitForExit(), 0);
}

// The session ends even after the user turned its question down (the
// session manager heard from every client that it may): the application
// quits then as at any end of the session, and the running program ends
// with it; an end that comes while the question is still open quits once
// it is answered.
TEST_F(MenuDisplay, TheSessionsEndAfterATurnedDownQuestionQuitsTheApplication) {
  for (const bool endsWhileAsking : {false, true}) {
    SCOPED_TRACE(endsWhileAsking ? "the end comes while the question is open" : "the end comes after the answer");
    // The first round's terminal comes back with its identifier.
    seen_.clear();
    SessionManagerStandIn session;
    ASSERT_TRUE(session.start()) << "the test's bus has another session manager";
    App app(home);
    const ::Window window = startBusy(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(session.registered()) << "the application did not join the session";
    const std::vector<pid_t> children = descendantsOf(app.pid());
    const std::optional<::Window> question = questionAfter(app.pid(), window, [&] { session.askToEnd(); });
    ASSERT_TRUE(question) << "the log-out asked nothing";
    if (endsWhileAsking) {
      session.end();
      // The application answers the bus beneath the open question, and so
      // has heard of the end that came before.
      ASSERT_FALSE(terminalList().empty()) << "the application does not answer";
    }
    x.focus(*question);
    x.key(XK_Escape, false);
    if (!endsWhileAsking) {
      ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
      session.end();
    }
    EXPECT_EQ(app.waitForExit(), 0) << "the application stayed after the session's end";
    for (pid_t child : children)
      EXPECT_TRUE(waitFor([&] { return !alive(child); }, 10s)) << "child " << child << " lives on";
  }
}

// Closing the window from the desktop while a program runs asks first:
// Escape keeps the window and the program, Return lets both go.
TEST_F(MenuDisplay, ClosingAWindowWithAProgramRunningAsksFirst) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  x.type("sleep 300\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();
  const auto question = [&] { return questionAfter(app.pid(), window, [&] { x.closeWindow(window); }); };

  std::optional<::Window> asked = question();
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
  EXPECT_EQ(managedWindows(app.pid()), std::vector<::Window>{window});
  EXPECT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";

  const std::vector<pid_t> children = descendantsOf(app.pid());
  asked = question();
  ASSERT_TRUE(asked) << "no question the second time";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return managedWindows(app.pid()).empty(); })) << "the window stays";
  for (pid_t child : children)
    EXPECT_TRUE(waitFor([&] { return !alive(child); }, 10s)) << "child " << child << " lives on";
}

// The desktop's close of a busy window while a prompt stands over it is
// not lost under the prompt: the prompt goes as Escape would close it, and
// the window's close question comes over the window; Escape there keeps
// the window and its program.
TEST_F(MenuDisplay, ClosingABusyWindowUnderAPromptEndsThePromptAndAsks) {
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"terminal-alias": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home);
  const ::Window window = startBusy(app);
  ASSERT_NE(window, 0u);
  const std::optional<::Window> prompt = questionAfter(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); });
  ASSERT_TRUE(prompt) << "no prompt";
  ASSERT_TRUE(x.settle(*prompt));

  x.closeWindow(window);
  std::optional<::Window> question;
  ASSERT_TRUE(waitFor([&] {
    const std::vector<::Window> shown = managedWindows(app.pid());
    question.reset();
    for (::Window w : shown)
      if (w != window && w != *prompt) question = w;
    return shown.size() == 2 && question.has_value();
  })) << "the prompt stayed, or the close asked nothing";
  EXPECT_EQ(x.transientFor(*question), window);
  ASSERT_TRUE(x.settle(*question));
  x.focus(*question);
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return managedWindows(app.pid()) == std::vector<::Window>{window}; }))
      << "cancelled, the window went";
  EXPECT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";
}

// The quit question stands over the key window, and over the terminal
// window when no window has the keyboard.
TEST_F(MenuDisplay, TheQuitQuestionStandsOverTheWindow) {
  SessionManagerStandIn session;
  ASSERT_TRUE(session.start()) << "the test's bus has another session manager";
  App app(home);
  const ::Window window = startBusy(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.registered()) << "the application did not join the session";
  struct Case {
    const char* keyboard;
    ::Window focus;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"the window", window, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_q); }},
      {"no window", None, [&] { session.askToEnd(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyboard);
    x.focus(c.focus);
    const std::optional<::Window> question = questionAfter(app.pid(), window, c.ask);
    ASSERT_TRUE(question) << "the quit asked nothing";
    EXPECT_EQ(x.transientFor(*question), window);
    ASSERT_TRUE(x.settle(*question));
    x.focus(*question);
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
    if (c.focus == None) session.cancelEnd();
  }
  EXPECT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";
}

// A shell that ignores the hang-up its terminal's close sends still ends,
// and the program it runs with it, once the user lets the window close.
TEST_F(MenuDisplay, ClosingAWindowEndsAShellThatIgnoresTheHangUp) {
  std::ofstream(home / ".bashrc") << "trap '' HUP\n";
  std::ofstream(home / ".bash_profile") << ". ~/.bashrc\n";
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  // The program heeds the hang-up, as one not told to ignore it does.
  x.type("trap -p HUP >$HOME/trap.txt; env --default-signal=HUP sleep 300\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();
  ASSERT_EQ(readFile(home / "trap.txt"), "trap -- '' SIGHUP\n") << "the shell heeds the hang-up";
  const std::vector<pid_t> children = descendantsOf(app.pid());
  const std::optional<::Window> asked = questionAfter(app.pid(), window, [&] { x.closeWindow(window); });
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_EQ(app.waitForExit(), 0) << "the application stayed";
  for (pid_t child : children)
    EXPECT_TRUE(waitFor([&] { return !alive(child); }, 10s)) << "child " << child << " lives on";
}

// A program that closed its terminal, and so prints nothing more there,
// still runs in it: its terminal stays, and closing the window asks and
// then ends the program.
TEST_F(MenuDisplay, AProgramThatClosedItsTerminalKeepsItUntilTheWindowClosesAndEndsIt) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  x.type("exec sh -c 'echo $$ >$HOME/closed.pid; exec 0<&- 1>&- 2>&-; : >$HOME/closed; exec sleep 300'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "closed") && runs(app.pid(), "sleep 300"); }));
  const pid_t closed = std::stoi(readFile(home / "closed.pid"));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();
  const auto listed = [] { return terminalList().find("\"kind\":\"terminal\"") != std::string::npos; };
  EXPECT_TRUE(listed() && listed()) << "the terminal closed with its program still running";
  const std::optional<::Window> asked = questionAfter(app.pid(), window, [&] { x.closeWindow(window); });
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_EQ(app.waitForExit(), 0) << "the application stayed";
  EXPECT_TRUE(waitFor([&] { return !alive(closed); }, 10s)) << "the program lives on";
}

// Without a window manager to hand the keyboard back, a close question
// answered from the keyboard gives it back to its window itself: the chord
// typed next asks again, and once Return lets the terminal go the keys
// typed after reach the other terminal, with nothing clicked in between.
TEST_F(MenuDisplay, AnAnsweredCloseQuestionGivesTheKeysBackToItsWindow) {
  App app(home);
  const ::Window window = startBusyBeside(app);
  ASSERT_NE(window, 0u) << terminalList();
  const auto answer = [&](KeySym key) {
    std::optional<::Window> asked =
        questionAfter(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_w); });
    if (!asked) return false;
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(*asked); })) << "the question has no keys";
    x.key(key, false);
    EXPECT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
    return waitFor([&] { return x.focusIsIn(window); });
  };
  x.focus(window);
  ASSERT_TRUE(answer(XK_Escape)) << "the keyboard did not come back from the question";
  ASSERT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";
  ASSERT_TRUE(answer(XK_Return)) << "no question the second time, or no keyboard after it";
  EXPECT_TRUE(waitFor([&] { return !runs(app.pid(), "sleep 300"); })) << "the program runs on";
  x.type("echo alive >$HOME/alive.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == "alive\n"; }));
}

// A closed pane's program that ignores the hang-up, and has no terminal
// to read from that would end it, still ends, while the application runs
// on and its other terminal takes the keys.
TEST_F(MenuDisplay, ClosingAPaneEndsItsProgramThatIgnoresTheHangUp) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::string first = *seen_.begin();
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  terminalID(window);
  // The shell itself becomes the deaf program.
  x.type("trap '' HUP; echo $$ >$HOME/deaf.pid; exec sleep 300\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }));
  ASSERT_TRUE(commandsRunning(1)) << terminalList();
  const pid_t deaf = std::stoi(readFile(home / "deaf.pid"));
  const std::optional<::Window> asked = questionAfter(app.pid(), window, [&] {
    x.focus(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  });
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return !alive(deaf); }, 10s)) << "the program lives on";
  x.focus(window);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/left.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left.txt") == first; })) << readFile(home / "left.txt");
}

// Closing a workspace whose two terminals both run a program asks once
// for them all: Escape keeps the workspace, Return ends both programs and
// leaves the window with its first workspace.
TEST_F(MenuDisplay, ClosingAWorkspaceWithProgramsRunningAsksOnceForThemAll) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::string first = *seen_.begin();
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  terminalID(window);
  x.type("sleep 301\n");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  terminalID(window);
  x.type("sleep 302\n");
  ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 301") && runs(app.pid(), "sleep 302"); }));
  ASSERT_TRUE(commandsRunning(2)) << terminalList();
  const auto question = [&] {
    return questionAfter(app.pid(), window, [&] {
      x.focus(window);
      x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
    });
  };

  std::optional<::Window> asked = question();
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
  EXPECT_TRUE(runs(app.pid(), "sleep 301") && runs(app.pid(), "sleep 302")) << "a program was ended";

  asked = question();
  ASSERT_TRUE(asked) << "no question the second time";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return !runs(app.pid(), "sleep 301") && !runs(app.pid(), "sleep 302"); }))
      << "a program runs on";
  EXPECT_EQ(managedWindows(app.pid()), std::vector<::Window>{window}) << "a second question or no window";
  x.focus(window);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/left.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "left.txt") == first; })) << readFile(home / "left.txt");
}

// Closing a terminal with its key while its program runs asks first:
// Escape keeps the terminal, Return ends its program and closes it alone.
TEST_F(MenuDisplay, ClosingATerminalWithAProgramRunningAsksFirst) {
  App app(home);
  const ::Window window = startBusyBeside(app);
  ASSERT_NE(window, 0u) << terminalList();
  const auto question = [&] {
    return questionAfter(app.pid(), window, [&] {
      x.focus(window);
      x.chord({XK_Control_L, XK_Shift_L}, XK_w);
    });
  };

  std::optional<::Window> asked = question();
  ASSERT_TRUE(asked) << "no question";
  x.focus(*asked);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the question stays";
  EXPECT_TRUE(runs(app.pid(), "sleep 300")) << "the program was ended";

  asked = question();
  ASSERT_TRUE(asked) << "no question the second time";
  x.focus(*asked);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return !runs(app.pid(), "sleep 300"); })) << "the program runs on";
  EXPECT_EQ(managedWindows(app.pid()), std::vector<::Window>{window}) << "the window went with the terminal";
  // The other terminal takes the keys.
  x.focus(window);
  x.type("echo alive >$HOME/alive.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == "alive\n"; }));
}

TEST_F(MenuDisplay, CtrlShiftCommaOpensTheSettings) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  EXPECT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }))
      << "no settings window";
  EXPECT_EQ(managedWindows(app.pid()).size(), 2u);
}

TEST_F(MenuDisplay, OrvaneHelpOpensTheHelpBooksStartPageInTheDesktopsBrowser) {
  const fs::path opened = installNotingBrowser(home);
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  chooseItem(window, kHelpMenu, "Orvane Help");
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 20s)) << "no browser was started";
  std::string page = readFile(opened);
  page.pop_back();
  ASSERT_TRUE(page.ends_with("/share/orvane/Help/index.html")) << page;
  EXPECT_NE(readFile(page).find("<title>Orvane Help</title>"), std::string::npos) << page;
}

// Send Feedback, the Help menu's last item, writes to the makers in the
// desktop's mail program, the subject naming the version and the system.
TEST_F(MenuDisplay, SendFeedbackStartsAMailToTheMakersInTheDesktopsMailProgram) {
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/mailto");
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  chooseItem(window, kHelpMenu, "Send Feedback\u2026");
  // Another item chosen would show in the windows it opened.
  const auto windowTitles = [&] {
    std::string titles;
    for (::Window shown : managedWindows(app.pid())) titles += " \"" + x.titleOf(shown) + "\"";
    return titles;
  };
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 20s))
      << "no mail program was started; the windows shown:" << windowTitles();
  const std::string mail = readFile(opened);
  EXPECT_TRUE(mail.starts_with("mailto:feedback@orvane.dev?subject=Orvane%20")) << mail;
  EXPECT_NE(mail.find("%20feedback%20(Linux%20"), std::string::npos) << mail;
  EXPECT_EQ(managedWindows(app.pid()).size(), 1u) << "a mail program was there, yet something was asked";
}

// Without a mail program the address is shown instead, and its first
// button copies it to the desktop's clipboard.
TEST_F(MenuDisplay, SendFeedbackWithoutAMailProgramOffersToCopyTheAddress) {
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::optional<::Window> shown =
      questionAfter(app.pid(), window, [&] { chooseItem(window, kHelpMenu, "Send Feedback\u2026"); });
  ASSERT_TRUE(shown) << "nothing was shown";
  x.focus(*shown);
  ASSERT_TRUE(x.settle(*shown));
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 1; })) << "the address stayed";
  std::optional<std::string> copied;
  EXPECT_TRUE(other.pumpUntil([&] { return (copied = other.readText()) == "feedback@orvane.dev"; }, 20s))
      << copied.value_or("nothing");
}

TEST_F(MenuDisplay, StartSpeakingSaysTheSelectionThroughTheDesktopsSpeechService) {
  // Speech Dispatcher, which the application starts, with a voice that
  // writes down what it says; its sound goes nowhere.
  const fs::path spoken = home / "spoken.txt";
  fs::create_directories(home / ".config/speech-dispatcher/modules");
  std::ofstream(home / ".config/speech-dispatcher/speechd.conf")
      << "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\nDefaultModule recorder\n"
         "AudioOutputMethod \"libao\"\nTimeout 2\n";
  std::ofstream(home / ".config/speech-dispatcher/modules/recorder.conf")
      << "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " << spoken.string()
      << "\"\nAddVoice \"en\" \"MALE1\" \"default\"\n";
  std::ofstream(home / ".libao") << "default_driver=null\n";

  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  // Selected once the shell has printed it.
  x.type("clear; echo speak-$((6 * 7)); echo >$HOME/printed.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed.txt"); }));
  ASSERT_TRUE(x.settle(window));
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GT(titles.size(), kEditMenu);
  x.click(window, titles[kEditMenu], 11);
  // Copy, Paste, Select All, View as Table, Find and Speech; the disabled
  // Undo Close is too faint to count.
  std::vector<int> lines;
  const std::optional<::Window> menu = settledMenu(6, lines);
  ASSERT_TRUE(menu) << lines.size() << " lines";
  x.click(*menu, x.sizeOf(*menu).width / 3, lines.back());
  // The submenu beside it: Start Speaking, and Stop Speaking too faint to
  // count while nothing is said.
  lines.clear();
  const std::optional<::Window> speech = settledMenu(1, lines, *menu);
  ASSERT_TRUE(speech) << "no Speech submenu: " << menuSeen(lines);
  x.click(*speech, x.sizeOf(*speech).width / 3, lines.front());
  ASSERT_TRUE(waitFor([&] { return readFile(spoken).find("speak-42") != std::string::npos; }, 30s))
      << "said: \"" << readFile(spoken) << "\"";
}

// A title clicked as soon as Escape has closed a menu opens its menu,
// whether it is the same title, the pointer not moved, or another.
TEST_F(MenuDisplay, ATitleClickedRightAfterEscapeOpensItsMenu) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GT(titles.size(), kViewMenu);
  for (const size_t menu : {kViewMenu, kViewMenu, kEditMenu, kViewMenu}) {
    SCOPED_TRACE(menu);
    x.click(window, titles[menu], 11);
    ASSERT_TRUE(waitFor([&] { return popUps(app.pid()) == 1 && !x.keyboardFree(); }, 20s))
        << "no menu opened";
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return popUps(app.pid()) == 0 && x.keyboardFree(); }, 20s))
        << "the menu stays open";
  }
}

// Keys typed straight after Escape, while the closing menu may still hold
// the keyboard, reach the terminal in order, none lost.
TEST_F(MenuDisplay, KeysTypedRightAfterEscapeReachTheTerminal) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GT(titles.size(), kViewMenu);
  int round = 0;
  for (const size_t menu : {kEditMenu, kViewMenu, kEditMenu}) {
    SCOPED_TRACE(menu);
    x.click(window, titles[menu], 11);
    ASSERT_TRUE(waitFor([&] { return popUps(app.pid()) == 1 && !x.keyboardFree(); }, 20s))
        << "no menu opened";
    x.key(XK_Escape, false);
    const std::string file = (home / ("typed-" + std::to_string(++round))).string();
    x.type("echo abc >" + file + "\n");
    EXPECT_TRUE(waitFor([&] { return readFile(file) == "abc\n"; }, 30s)) << "the shell read: " << readFile(file);
    ASSERT_TRUE(waitFor([&] { return popUps(app.pid()) == 0; }, 20s)) << "the menu stays open";
  }
}

// Each of View's font-size items changes the grid a program in the
// terminal reads: a larger font fits fewer rows and columns.
TEST_F(MenuDisplay, ViewsFontSizeItemsResizeTheTerminalsGrid) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  const std::pair<int, int> normal = grid(window);
  ASSERT_GT(normal.first, 0);

  clickItem(window, kViewMenu, kIncreaseFont);
  clickItem(window, kViewMenu, kIncreaseFont);
  const std::pair<int, int> larger = grid(window);
  EXPECT_LT(larger.first, normal.first);
  EXPECT_LT(larger.second, normal.second);
  clickItem(window, kViewMenu, kDecreaseFont);
  // Letters a point apart may be as wide in whole pixels, never as tall.
  const std::pair<int, int> smaller = grid(window);
  EXPECT_GT(smaller.first, larger.first);
  EXPECT_LT(smaller.first, normal.first);
  clickItem(window, kViewMenu, kResetFont);
  EXPECT_EQ(grid(window), normal);
}

// A terminal closed with its key comes back from Edit's Undo Close, its
// first line, with the title the user gave it.
// View's full-screen item asks the desktop to take the window full screen;
// the item then names the way out, which brings the window back.
TEST_F(MenuDisplay, ViewsFullScreenItemTakesTheWindowFullScreenAndThenLeadsOut) {
  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  // Full screen is the desktop's to grant; Openbox takes the window that is
  // up already.
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  ASSERT_TRUE(waitFor([&] { return x.framed(window) && x.menuTitles(window).size() == 8; }, 20s))
      << "the window manager did not take the window";

  ASSERT_NO_FATAL_FAILURE(chooseItem(window, kViewMenu, "Enter Full Screen"));
  ASSERT_TRUE(waitFor([&] { return x.fullScreen(window) && x.menuTitles(window).size() == 8; }, 20s))
      << "the window did not go full screen";
  ASSERT_NO_FATAL_FAILURE(chooseItem(window, kViewMenu, "Exit Full Screen"));
  EXPECT_TRUE(waitFor([&] { return !x.fullScreen(window); }, 20s)) << "the window stayed full screen";
}

TEST_F(MenuDisplay, UndoCloseFromTheEditMenuBringsBackTheClosedTerminalWithItsTitle) {
  const auto column = [&](const char* id, const char* title) {
    return std::string(R"({"width":500,"layout":{"terminal":{"directory":")") + home.string() +
           R"(","id":")" + id + R"(","title":")" + title + R"("}}})";
  };
  const std::string session =
      R"({"version":2,"activeGroup":0,"groups":[{"selectedWorkspace":0,"workspaces":[)"
      R"({"focusedPane":1,"canvas":{"viewportX":0,"swipeToPan":false,"columns":[)" +
      column("0A1B2C3D-0000-4000-8000-0000000000A1", "Left notes") + "," +
      column("0A1B2C3D-0000-4000-8000-0000000000A2", "Build logs") + "]}}]}]}";
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(session.data()), session.size());
  presetDefault(home, "terminalSession", std::string("{\"data\": \"") + encoded + "\"}");
  g_free(encoded);
  const auto titled = [](const std::string& title) {
    return terminalList().find("\"title\":\"" + title + "\"") != std::string::npos;
  };

  App app(home);
  const ::Window window = startApp(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return titled("Build logs") && titled("Left notes"); })) << terminalList();
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return !titled("Build logs"); })) << "the terminal stayed: " << terminalList();

  clickItem(window, kEditMenu, 0);
  EXPECT_TRUE(waitFor([&] { return titled("Build logs"); }))
      << "the terminal did not come back: " << terminalList();
  EXPECT_TRUE(titled("Left notes"));
}

// Quit Orvane, chosen while a full-screen program runs in a folder that is
// gone by the next start: the terminal comes back under its identifier
// with a new shell at home and the program not running, and above the
// prompt what the shell's own screen showed, not the program's screen.
TEST_F(MenuDisplay, QuitFromTheMenuBringsBackTheShellsScreenWithoutItsFullScreenProgram) {
  const fs::path gone = home / "gone";
  fs::create_directories(gone);
  const std::map<std::string, std::string> environment = {{"Q", ORVANE_QUERY_CLIENT}};
  std::string id;
  {
    App app(home, AppOptions{.environment = environment});
    const ::Window window = startApp(app);
    ASSERT_NE(window, 0u);
    id = *seen_.begin();
    id.pop_back();
    x.type(markPrompts("moved") + "cd $HOME/gone\n");
    ASSERT_TRUE(commandEnded("moved"));
    ASSERT_TRUE(waitFor([&] { return savedSessionIn(home).dump().find(gone.string() + "\"") != std::string::npos; }))
        << "the folder was not saved";
    x.type("echo primary-$((6 * 7)); printf '\\e[?1049h\\e[H\\e[2Jfullscreen-%s' $((6 * 7)); sleep 300\n");
    ASSERT_TRUE(waitFor([&] { return runs(app.pid(), "sleep 300"); }) && commandsRunning(1)) << terminalList();

    chooseItem(window, 0, "Quit Orvane");
    ASSERT_TRUE(waitFor([&] { return managedWindows(app.pid()).size() == 2; })) << "no question";
    const std::vector<::Window> windows = managedWindows(app.pid());
    x.focus(windows.front() == window ? windows.back() : windows.front());
    x.key(XK_Return, false);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  fs::remove_all(gone);

  App again(home, AppOptions{.environment = environment});
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  // A window that has just appeared may not take the first keys.
  const fs::path who = home / "who.txt";
  ASSERT_TRUE(waitFor([&] {
    x.focus(window);
    fs::remove(who);
    x.type("$Q tail id=. lines=40 >$HOME/tail.json; echo $ORVANE_TERMINAL_ID $PWD >" + who.string() + "\n");
    return waitFor([&] { return readFile(who).find('\n') != std::string::npos; }, 5s);
  }));
  EXPECT_EQ(readFile(who), id + " " + home.string() + "\n");
  EXPECT_FALSE(runs(again.pid(), "sleep 300"));
  const std::string text = json::parse(readFile(home / "tail.json"), nullptr, false).value("data", "");
  const size_t shown = text.find("primary-42");
  EXPECT_NE(shown, std::string::npos) << text;
  EXPECT_LT(shown, text.find("Restored output")) << text;
  EXPECT_EQ(text.find("fullscreen-42"), std::string::npos) << text;
}


}  // namespace
}  // namespace orvane::testing
