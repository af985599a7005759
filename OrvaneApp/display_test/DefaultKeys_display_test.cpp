// The engine's printed default bindings as a user of the running
// application meets them: each chord that `orvane +list-keybinds --default`
// prints for undo, for the tabs, for full screen and for the
// prompts, the ends of the scrollback, the font size and the selection,
// pressed in the terminal window, does what the line says. Undo reopens the
// pane just closed, a tab is a workspace (a number past the last is the
// last), the prompts are the ones the shell integration marks, and the
// palette's prompt and scroll commands do as their chords; full screen is
// the desktop's to grant, so a window manager runs for those presses; a
// window left or ended in full screen keeps its windowed size. A shortcut
// moved in the settings takes its chord, also when edited into the
// settings file by hand and taken in at the reload chord.
#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

// Whether a process has ended: gone, or a zombie its parent has yet to reap.
bool ended(pid_t pid) {
  if (!alive(pid)) return true;
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

class DefaultKeysDisplay : public OrvaneDisplay {
 protected:
  void press(const Chord& chord) {
    for (KeySym m : chord.modifiers)
      XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(x.display, chord.key);
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m)
      XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, *m), False, CurrentTime);
    XSync(x.display, False);
  }

  bool redBarShown(::Window window) { return testing::redBarShown(x, window); }

  // A bar of pure red right below the first command's prompt, which a
  // hundred lines of the next command have scrolled out of sight.
  void startWithTwoCommands(App& app, ::Window& window) {
    window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(runTyped("printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''; seq 100"));
    ASSERT_TRUE(runTyped("seq 100"));
    ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); })) << "the bar is in sight";
  }

  // What the copy chord puts on the clipboard, as another program reads it.
  std::string copiedWith(OtherProgram& other, const Chord& copy) {
    other.offer("before");
    EXPECT_TRUE(other.pumpUntil([&] { return other.readText() == "before"; }));
    press(copy);
    std::optional<std::string> text;
    other.pumpUntil([&] { return (text = other.readText()) && *text != "before"; });
    return text.value_or("");
  }
};

TEST_F(DefaultKeysDisplay, EachPrintedUndoChordReopensThePaneJustClosed) {
  const std::vector<Chord> chords = printedChords("undo");
  ASSERT_FALSE(chords.empty()) << "nothing printed for undo";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const size_t windows = x.windowsOf(app.pid()).size();
  for (const Chord& chord : chords) {
    const std::string before = focusedShell();
    ASSERT_FALSE(before.empty());
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    std::string opened;
    ASSERT_TRUE(waitFor([&] { return !(opened = focusedShell()).empty() && opened != before; }))
        << "no new pane";
    fs::remove(home / "shell");
    ASSERT_TRUE(runTyped("echo $$ >$HOME/shell"));
    const pid_t shell = std::stoi(readFile(home / "shell"));
    // The pane is closed straight after a command: in the moment before
    // its prompt is back, closing rightly asks first, and is allowed.
    x.chord({XK_Control_L, XK_Shift_L}, XK_w);
    bool asked = false;
    auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] {
      // Return goes on until the question has the keyboard and is gone.
      if (x.windowsOf(app.pid()).size() > windows && std::chrono::steady_clock::now() >= answered) {
        asked = true;
        x.key(XK_Return, false);
        answered = std::chrono::steady_clock::now() + 500ms;
      }
      return ended(shell);
    })) << "the pane did not close" << (asked ? " when its question was allowed" : "");
    // With no window manager here, nothing gives the keyboard back to the
    // window once its question is gone.
    if (asked) x.focus(window);
    ASSERT_TRUE(waitFor([&] { return focusedShell() == before; })) << "the pane before did not take the keys";
    press(chord);
    EXPECT_TRUE(waitFor([&] { return focusedShell() == opened; }, 20s))
        << chord.printed << " did not reopen the pane it prints undo for";
  }
}

// A tab's number is a workspace's place in the window; one past the last
// workspace is the last.
TEST_F(DefaultKeysDisplay, EachPrintedTabChordChoosesThatWorkspace) {
  const std::vector<Chord> first = printedChords("goto_tab:1");
  const std::vector<Chord> last = printedChords("last_tab");
  ASSERT_FALSE(first.empty()) << "nothing printed for goto_tab:1";
  ASSERT_FALSE(last.empty()) << "nothing printed for last_tab";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string one = focusedShell();
  ASSERT_FALSE(one.empty());
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string two;
  ASSERT_TRUE(waitFor([&] { return !(two = focusedShell()).empty() && two != one; }))
      << "no second workspace";
  for (const Chord& chord : first) {
    press(chord);
    EXPECT_TRUE(waitFor([&] { return focusedShell() == one; }, 20s))
        << chord.printed << " did not go to the first";
    press(last.front());
    EXPECT_TRUE(waitFor([&] { return focusedShell() == two; }, 20s))
        << last.front().printed << " did not go to the last";
  }
  // The second, and every number past the two workspaces, is the last.
  for (int tab = 2; tab <= 8; ++tab) {
    const std::vector<Chord> chords = printedChords("goto_tab:" + std::to_string(tab));
    ASSERT_FALSE(chords.empty()) << "nothing printed for goto_tab:" << tab;
    for (const Chord& chord : chords) {
      press(first.front());
      ASSERT_TRUE(waitFor([&] { return focusedShell() == one; }, 20s)) << first.front().printed;
      press(chord);
      EXPECT_TRUE(waitFor([&] { return focusedShell() == two; }, 20s))
          << chord.printed << " did not go to the second";
    }
  }
  // From the second of two, the previous and the next workspace is the
  // first either way.
  const std::vector<Chord> previous = printedChords("previous_tab");
  const std::vector<Chord> next = printedChords("next_tab");
  ASSERT_FALSE(previous.empty()) << "nothing printed for previous_tab";
  ASSERT_FALSE(next.empty()) << "nothing printed for next_tab";
  for (const auto* chords : {&previous, &next}) {
    for (const Chord& chord : *chords) {
      press(chord);
      EXPECT_TRUE(waitFor([&] { return focusedShell() == one; }, 20s)) << chord.printed << " stayed";
      press(chord);
      EXPECT_TRUE(waitFor([&] { return focusedShell() == two; }, 20s)) << chord.printed << " did not come back";
    }
  }
}

// Each chord printed for closing the tab closes the workspace shown, whose
// shell is idle, without a question; the workspace before it takes the keys.
TEST_F(DefaultKeysDisplay, EachPrintedCloseTabChordClosesTheWorkspaceShown) {
  const std::vector<Chord> close = printedChords("close_tab:this");
  ASSERT_FALSE(close.empty()) << "nothing printed for close_tab:this";
  App app(home);
  ASSERT_NE(start(app), 0u);
  const std::string one = focusedShell();
  ASSERT_FALSE(one.empty());
  const auto listed = [](const std::string& id) { return terminalList().find(id) != std::string::npos; };
  for (const Chord& chord : close) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    std::string two;
    ASSERT_TRUE(waitFor([&] { return !(two = focusedShell()).empty() && two != one; })) << "no second workspace";
    press(chord);
    EXPECT_TRUE(waitFor([&] { return !listed(two); }, 20s)) << chord.printed << " left the workspace: " << terminalList();
    EXPECT_EQ(focusedShell(), one) << chord.printed;
    EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << chord.printed << " asked something";
  }
}

// Each prompt and scroll chord shows the part of the scrollback it names.
TEST_F(DefaultKeysDisplay, EachPrintedPromptAndScrollChordShowsThatPartOfTheScrollback) {
  const std::vector<Chord> previous = printedChords("jump_to_prompt:-1");
  const std::vector<Chord> next = printedChords("jump_to_prompt:1");
  const std::vector<Chord> top = printedChords("scroll_to_top");
  const std::vector<Chord> bottom = printedChords("scroll_to_bottom");
  for (const auto* chords : {&previous, &next, &top, &bottom}) ASSERT_FALSE(chords->empty()) << "a chord is not printed";
  App app(home);
  ::Window window = 0;
  ASSERT_NO_FATAL_FAILURE(startWithTwoCommands(app, window));
  const auto barShown = [&] { return redBarShown(window); };
  for (const Chord& chord : previous) {
    // The first press goes to the last command's prompt, the second to the
    // first command's.
    press(chord);
    ASSERT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); }));
    press(chord);
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && barShown(); }, 20s))
        << chord.printed << " did not go to the first command";
    press(next.front());
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); }, 20s))
        << next.front().printed << " did not go on to the next command";
    press(bottom.front());
  }
  for (const Chord& chord : top) {
    press(chord);
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && barShown(); }, 20s))
        << chord.printed << " did not show the top of the scrollback";
    press(bottom.front());
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); }, 20s))
        << bottom.front().printed << " did not show the bottom again";
  }
}

// The palette's commands that name the engine's prompt and scroll
// actions move the same scrollback as their chords: Previous Prompt twice
// shows the first command, Next Prompt leaves it, and Scroll to Bottom
// comes back from the first command.
TEST_F(DefaultKeysDisplay, ThePalettesPromptAndScrollCommandsShowThatPartOfTheScrollback) {
  const std::vector<Chord> palette = printedChords("toggle_command_palette");
  ASSERT_FALSE(palette.empty()) << "nothing printed for toggle_command_palette";
  App app(home);
  ::Window window = 0;
  ASSERT_NO_FATAL_FAILURE(startWithTwoCommands(app, window));
  const auto barShown = [&] { return x.settle(window) && redBarShown(window); };
  // The command chosen in the palette, once the palette has gone again.
  const auto run = [&](const std::string& command) {
    press(palette.front());
    std::optional<::Window> panel;
    if (!waitFor([&] {
          for (::Window shown : x.windowsOf(app.pid()))
            if (shown != window && x.focusIsIn(shown)) panel = shown;
          return panel && x.settle(*panel);
        }, 20s))
      return false;
    x.type(command);
    if (!x.settle(*panel)) return false;
    x.type("\n");
    if (!waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 20s)) return false;
    x.focus(window);
    return waitFor([&] { return x.focusIsIn(window); });
  };
  ASSERT_TRUE(run("Previous Prompt"));
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }));
  ASSERT_TRUE(run("Previous Prompt"));
  EXPECT_TRUE(waitFor(barShown, 20s)) << "Previous Prompt did not go to the first command";
  ASSERT_TRUE(run("Next Prompt"));
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }, 20s))
      << "Next Prompt did not go on to the next command";
  ASSERT_TRUE(run("Previous Prompt"));
  ASSERT_TRUE(waitFor(barShown, 20s));
  ASSERT_TRUE(run("Scroll to Bottom"));
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }, 20s))
      << "Scroll to Bottom did not show the bottom again";
}

// A bar printed a screenful and two rows above the prompt: a page up
// brings it into sight, a page down takes it out again.
TEST_F(DefaultKeysDisplay, EachPrintedPageChordScrollsByAScreenful) {
  const std::vector<Chord> up = printedChords("scroll_page_up");
  const std::vector<Chord> down = printedChords("scroll_page_down");
  ASSERT_FALSE(up.empty()) << "nothing printed for scroll_page_up";
  ASSERT_FALSE(down.empty()) << "nothing printed for scroll_page_down";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("clear; printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''; seq $LINES"));
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); })) << "the bar is in sight";
  for (const Chord& chord : up) {
    press(chord);
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && redBarShown(window); }, 20s))
        << chord.printed << " did not scroll a page up";
    press(down.front());
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }, 20s))
        << down.front().printed << " did not scroll a page down";
  }
}

// Each printed font-size chord changes the terminal's letters, as the rows
// and columns the shell is given show: a larger size gives fewer of both,
// and the reset gives back the grid the terminal started with.
TEST_F(DefaultKeysDisplay, EachPrintedFontSizeChordResizesTheTerminalsGrid) {
  const std::vector<Chord> larger = printedChords("increase_font_size:1");
  const std::vector<Chord> smaller = printedChords("decrease_font_size:1");
  const std::vector<Chord> reset = printedChords("reset_font_size");
  for (const auto* chords : {&larger, &smaller, &reset}) ASSERT_FALSE(chords->empty()) << "a chord is not printed";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The terminal's rows and columns, as its shell reads them.
  const auto grid = [&] {
    fs::remove(home / "size.txt");
    std::pair<int, int> size;
    if (runTyped("stty size >$HOME/size.txt")) std::istringstream(readFile(home / "size.txt")) >> size.first >> size.second;
    return size;
  };
  // The shell hears of a new size once the window has drawn it.
  const auto gridAfter = [&](const Chord& chord) {
    press(chord);
    EXPECT_TRUE(x.settle(window));
    return grid();
  };
  const std::pair<int, int> normal = grid();
  ASSERT_GT(normal.first, 0);
  for (const Chord& up : larger) {
    // Two points, since letters a point apart may be as wide in whole
    // pixels, never as tall.
    press(up);
    const std::pair<int, int> bigger = gridAfter(up);
    EXPECT_LT(bigger.first, normal.first) << up.printed;
    EXPECT_LT(bigger.second, normal.second) << up.printed;
    for (const Chord& down : smaller) {
      const std::pair<int, int> less = gridAfter(down);
      EXPECT_GT(less.first, bigger.first) << down.printed;
      EXPECT_LT(less.first, normal.first) << down.printed;
    }
    for (const Chord& back : reset) EXPECT_EQ(gridAfter(back), normal) << back.printed;
  }
}

// After Select All the selection's chords reach it from the keyboard: the
// scroll chord brings its first row back into sight from the bottom of the
// scrollback, and Shift+Up takes its end off the prompt onto the row above,
// so that a copy ends there.
TEST_F(DefaultKeysDisplay, ThePrintedSelectionChordsShowAndMoveTheSelection) {
  const std::vector<Chord> all = printedChords("select_all");
  const std::vector<Chord> show = printedChords("scroll_to_selection");
  const std::vector<Chord> up = printedChords("adjust_selection:up");
  const std::vector<Chord> copy = printedChords("copy_to_clipboard:mixed");
  for (const auto* chords : {&all, &show, &up, &copy}) ASSERT_FALSE(chords->empty()) << "a chord is not printed";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The bar's blank cells come before the first text, so that no selection
  // covers them.
  ASSERT_TRUE(runTyped("clear; printf '\\e[48;2;255;0;0m%*s\\e[0m first\\n' 40 ''; seq 100"));
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); })) << "the bar is in sight";
  const auto copied = [&] { return copiedWith(other, copy.front()); };
  press(all.front());
  const std::string whole = copied();
  ASSERT_TRUE(whole.starts_with("first\n1\n")) << whole;
  for (const Chord& chord : show) {
    EXPECT_TRUE(x.settle(window));
    EXPECT_FALSE(redBarShown(window)) << "Select All scrolled";
    press(chord);
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && redBarShown(window); }, 20s))
        << chord.printed << " did not show the selection's first row";
    press(printedChords("scroll_to_bottom").front());
    ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }));
  }
  ASSERT_FALSE(whole.ends_with("100\n")) << "the copy should end at the prompt: " << whole;
  for (const Chord& chord : up) {
    press(all.front());
    press(chord);
    const std::string moved = copied();
    EXPECT_TRUE(moved.starts_with("first\n1\n") && moved.ends_with("\n100")) << chord.printed << ": " << moved;
  }
}

// Each printed chord that moves the selection's end moves it as its line
// says, seen in what a copy takes: from Select All over three printed rows,
// a cell back, a cell back and one on again, a row up, to the screen's
// top-left corner by Home and by a page up, and from that corner a row down
// and to the bottom-right corner by End and by a page down.
TEST_F(DefaultKeysDisplay, EachPrintedSelectionMoveChordMovesTheSelectionsEnd) {
  const std::vector<Chord> all = printedChords("select_all");
  const std::vector<Chord> copy = printedChords("copy_to_clipboard:mixed");
  ASSERT_FALSE(all.empty() || copy.empty()) << "a chord is not printed";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display for the other program";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // No prompt follows the rows: the shell waits in `read` below them.
  x.type("clear; printf 'one two\\nthree four\\nfive'; : >$HOME/printed; read\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  ASSERT_TRUE(x.settle(window));
  const auto copied = [&] { return copiedWith(other, copy.front()); };
  press(all.front());
  const std::string whole = copied();
  ASSERT_EQ(whole, "one two\nthree four\nfive");
  struct Move {
    std::vector<std::string> actions;
    std::string copy;
  };
  const Move moves[] = {
      {{"adjust_selection:left"}, "one two\nthree four\nfiv"},
      {{"adjust_selection:left", "adjust_selection:left", "adjust_selection:right"}, "one two\nthree four\nfiv"},
      {{"adjust_selection:up"}, "one two\nthre"},
      {{"adjust_selection:home"}, "o"},
      {{"adjust_selection:page_up"}, "o"},
      {{"adjust_selection:home", "adjust_selection:down"}, "one two\nt"},
      {{"adjust_selection:home", "adjust_selection:end"}, whole},
      {{"adjust_selection:home", "adjust_selection:page_down"}, whole},
  };
  for (const Move& move : moves) {
    std::string named;
    std::vector<Chord> chords;
    for (const std::string& action : move.actions) {
      const std::vector<Chord> printed = printedChords(action);
      ASSERT_FALSE(printed.empty()) << "nothing printed for " << action;
      chords.push_back(printed.front());
      named += " " + printed.front().printed;
    }
    press(all.front());
    for (const Chord& chord : chords) press(chord);
    EXPECT_EQ(copied(), move.copy) << "after" << named;
  }
}

// On the shell's screen the chord clears the screen and the scrollback; a
// full-screen program's screen it leaves alone, and the program reads the
// chord as a key.
TEST_F(DefaultKeysDisplay, EachPrintedClearScreenChordClearsTheShellsScreenButNotAFullScreenProgramsScreen) {
  const std::vector<Chord> chords = printedChords("clear_screen");
  const std::vector<Chord> top = printedChords("scroll_to_top");
  ASSERT_FALSE(chords.empty()) << "nothing printed for clear_screen";
  ASSERT_FALSE(top.empty()) << "nothing printed for scroll_to_top";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const Chord& chord : chords) {
    ASSERT_TRUE(runTyped("printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''"));
    ASSERT_TRUE(waitFor([&] { return redBarShown(window); })) << "no bar";
    press(chord);
    EXPECT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); }, 20s))
        << chord.printed << " did not clear the screen";
    press(top.front());
    EXPECT_TRUE(x.settle(window));
    EXPECT_FALSE(redBarShown(window)) << chord.printed << " left the bar in the scrollback";

    fs::remove(home / "key.txt");
    x.type("printf '\\e[?1049h\\e[H\\e[48;2;255;0;0m%*s\\e[0m\\n' 40 ''; IFS= read -rsn1 k; "
           "printf '%s' \"$k\" | od -An -tx1 >$HOME/key.txt; sleep 600\n");
    ASSERT_TRUE(waitFor([&] { return x.settle(window) && redBarShown(window); })) << "no bar on the program's screen";
    press(chord);
    EXPECT_TRUE(waitFor([&] { return !readFile(home / "key.txt").empty(); }, 20s))
        << chord.printed << " did not reach the program";
    EXPECT_TRUE(x.settle(window));
    EXPECT_TRUE(redBarShown(window)) << chord.printed << " cleared the program's screen";
    press({"ctrl+c", {XK_Control_L}, XK_c});
    ASSERT_TRUE(runTyped("printf '\\e[?1049l'"));
    ASSERT_TRUE(waitFor([&] { return x.settle(window) && !redBarShown(window); })) << "the program's screen stayed";
  }
}

TEST_F(DefaultKeysDisplay, EachPrintedFullScreenChordTakesTheWindowFullScreenAndBack) {
  const std::vector<Chord> chords = printedChords("toggle_fullscreen");
  ASSERT_FALSE(chords.empty()) << "nothing printed for toggle_fullscreen";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_FALSE(focusedShell().empty());
  // Openbox takes the window that is up already.
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  ASSERT_TRUE(waitFor([&] { return x.framed(window); }, 20s)) << "the window manager did not take the window";
  for (const Chord& chord : chords) {
    for (const bool on : {true, false}) {
      // The window manager settles the focus as it takes the window.
      ASSERT_TRUE(waitFor([&] {
        x.focus(window);
        return x.focusIsIn(window);
      })) << "the window has not the keyboard";
      press(chord);
      EXPECT_TRUE(waitFor([&] { return x.fullScreen(window) == on; }, 20s))
          << chord.printed << (on ? " did not take the window full screen" : " did not bring it back");
    }
  }
  // The keys still reach the shell.
  EXPECT_FALSE(focusedShell().empty());
}

// The window's frame outside full screen is what it comes back to: on
// leaving full screen, and after a restart that ended in full screen, from
// the saved session and from the frame remembered under its name alike.
TEST_F(DefaultKeysDisplay, AWindowEndedInFullScreenComesBackAtItsWindowedSize) {
  const std::vector<Chord> chords = printedChords("toggle_fullscreen");
  ASSERT_FALSE(chords.empty()) << "nothing printed for toggle_fullscreen";
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  const auto toggle = [&](::Window window, bool on) {
    ASSERT_TRUE(waitFor([&] {
      x.focus(window);
      return x.focusIsIn(window);
    })) << "the window has not the keyboard";
    press(chords.front());
    ASSERT_TRUE(waitFor([&] { return x.fullScreen(window) == on; }, 20s))
        << (on ? "the window did not go full screen" : "the window did not leave full screen");
  };
  const auto sizeText = [&](::Window window) {
    const XServer::Size size = x.sizeOf(window);
    return std::to_string(size.width) + "x" + std::to_string(size.height);
  };
  // The terminal's rows and columns, as its shell reads them.
  const auto grid = [&](::Window window) {
    x.focus(window);
    fs::remove(home / "grid");
    return runTyped("stty size >$HOME/grid") ? readFile(home / "grid") : std::string();
  };
  std::string windowed;
  {
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&] { return x.framed(window); }, 20s)) << "the window manager did not take the window";
    ASSERT_TRUE(x.settle(window));
    windowed = sizeText(window);
    const std::string rows = grid(window);
    ASSERT_FALSE(rows.empty());
    toggle(window, true);
    toggle(window, false);
    EXPECT_TRUE(waitFor([&] { return sizeText(window) == windowed; }, 20s))
        << "left full screen at " << sizeText(window) << ", not " << windowed;
    // As a user sees it back at its size before going full screen again.
    std::string seen;
    ASSERT_TRUE(waitFor([&] { return (seen = grid(window)) == rows; }))
        << "the terminal did not take its size back: " << seen << " rows and columns, not " << rows << ", at "
        << sizeText(window) << (x.fullScreen(window) ? ", full screen" : "");
    toggle(window, true);
    // Ended with the window open, as at logging out, so that the session
    // keeps it.
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  for (const bool fromSession : {true, false}) {
    if (!fromSession) {
      nlohmann::json defaults = nlohmann::json::parse(readFile(defaultsFile(home)), nullptr, false);
      ASSERT_TRUE(defaults.is_object());
      ASSERT_TRUE(defaults.contains("NSWindow Frame OrvaneTerminal")) << "no frame was remembered";
      defaults.erase("terminalSession");
      std::ofstream(defaultsFile(home)) << defaults.dump();
    }
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return x.framed(window) && x.settle(window) && sizeText(window) == windowed; }, 20s))
        << (fromSession ? "from the session" : "from the remembered frame") << " at " << sizeText(window)
        << ", not " << windowed;
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
}

// A shortcut moved to another chord in the settings store leaves its old
// chord to the terminal: the engine's binding of that chord gives way too.
TEST_F(DefaultKeysDisplay, ANewWindowShortcutMovedElsewhereLeavesItsDefaultChordToTheTerminal) {
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"window-new": {"array": [{"string": "ctrl+alt+n"}]}}})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.focus(window);
  // The chord's bytes must reach the shell's line editor: it runs a line
  // first, so it is at its prompt.
  ASSERT_FALSE(focusedShell().empty()) << "the shell does not take the keys";
  const size_t before = x.windowsOf(app.pid()).size();
  press({"ctrl+shift+n", {XK_Control_L, XK_Shift_L}, XK_n});
  // The shell reads the chord's bytes into its line, which Ctrl-U drops;
  // once what is typed after it has run, a window it opened would be up.
  // Not Ctrl-C: readline takes an interrupt late, and a line typed at once
  // after it is joined to what the chord left.
  press({"ctrl+u", {XK_Control_L}, XK_u});
  x.type("echo after >$HOME/after.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "after.txt") == "after\n"; }))
      << "the line typed after the chord did not run; windows: " << x.windowsOf(app.pid()).size() << " (" << before
      << " before), after.txt: \"" << readFile(home / "after.txt") << "\"";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), before) << "the default chord still opened a window";
  press({"ctrl+alt+n", {XK_Control_L, XK_Alt_L}, XK_n});
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == before + 1; })) << "the new chord opened none";
}

// A shortcut written into the settings file with an editor while the
// application runs works once the reload chord takes the file in.
TEST_F(DefaultKeysDisplay, AShortcutEditedIntoTheSettingsFileWorksAfterTheReloadChord) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.focus(window);
  const auto rows = [&] {
    fs::remove(home / "rows.txt");
    if (!runTyped("stty size >$HOME/rows.txt")) return 0;
    const std::string size = readFile(home / "rows.txt");
    return size.empty() ? 0 : std::stoi(size);
  };
  const int before = rows();
  ASSERT_GT(before, 0);
  // The line spacing beside the shortcut shows when the reload has been
  // taken.
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["keyboardShortcuts"] = {{"dictionary", {{"window-new", {{"array", {{{"string", "ctrl+alt+n"}}}}}}}}};
    settings["terminalSettingOverrides"] = {{"dictionary", {{"adjust-cell-height", {{"string", "50%"}}}}}};
  }));
  press(reload.front());
  int spaced = before;
  ASSERT_TRUE(waitFor([&] { return (spaced = rows()) < before; })) << spaced << " rows, as before";
  const size_t windows = x.windowsOf(app.pid()).size();
  press({"ctrl+alt+n", {XK_Control_L, XK_Alt_L}, XK_n});
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == windows + 1; })) << "the edited chord opened none";
}

}  // namespace
}  // namespace orvane::testing
