// The engine's full-screen command-line actions in the staged terminal,
// which answers their capability questions (the kitty keyboard, pixel mouse
// reports, in-band sizes) as no test terminal does: started at the prompt,
// driven with keys and clicks, and the shell's terminal as it was after;
// the theme browser's list in the colour scheme of the desktop.
#include <cstring>
#include <fstream>
#include <sstream>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/SettingsPortal_test_util.h"

namespace orvane::testing {
namespace {

class TerminalUiDisplay : public OrvaneDisplay {
 protected:
  // Runs the action with its log in `log`, between two readings of the
  // terminal's modes; its exit status lands in `status`.
  void runAction(const std::string& action, const std::string& log) {
    startAction(action, log, "; ");
    x.type(kAfter);
  }
  // Only starts it, the line ended by `end`; its process id lands in
  // `action.pid`. The line goes first to `folder`, which the shell reports
  // at its next prompt, after the action's last output.
  void startAction(const std::string& action, const std::string& log, const std::string& end = "\n",
                   const fs::path& folder = "$HOME") {
    fs::remove(home / log);
    fs::remove(home / "status");
    x.type("cd " + folder.string() +
           "; stty -g >$HOME/before; PLINKET_LOG=stderr env -u DISPLAY -u WAYLAND_DISPLAY "
           "sh -c 'echo $$ >$HOME/action.pid; exec \"$0\" \"$@\"' '" +
           std::string(ORVANE_STAGE_DIR) + "/bin/orvane' " + action + " 2>$HOME/" + log + end);
  }
  static constexpr const char* kAfter =
      "s=$?; stty -g >$HOME/after; echo $s >$HOME/status.tmp; mv $HOME/status.tmp $HOME/status\n";
  // The log once `line` has been written after the capability answers,
  // which come once the action holds the terminal.
  bool logged(const std::string& log, const std::string& line) {
    return waitFor([&] {
      const std::string text = readFile(home / log);
      const size_t answered = text.find("capability detected");
      if (answered == std::string::npos) return false;
      const size_t lineStart = text.rfind('\n', answered);
      return text.find(line, lineStart == std::string::npos ? 0 : lineStart) != std::string::npos;
    });
  }
  bool ended() { return waitFor([&] { return fs::exists(home / "status"); }); }
  void expectTerminalAsItWas(const std::string& status = "0\n") {
    EXPECT_EQ(readFile(home / "status"), status);
    EXPECT_FALSE(readFile(home / "before").empty());
    EXPECT_EQ(readFile(home / "after"), readFile(home / "before")) << "the terminal's modes changed";
  }
};

// Ctrl+C and Escape, as the terminal reports them once the animation has
// asked for the kitty keyboard, each end it.
TEST_F(TerminalUiDisplay, TheAnimationEndsOnCtrlCOrEscapeAndLeavesTheTerminalAsItWas) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Ctrl+C");
    runAction("+boo", "boo.log");
    ASSERT_TRUE(logged("boo.log", "kitty keyboard capability detected")) << readFile(home / "boo.log");
    if (escape) {
      x.key(XK_Escape, false);
    } else {
      x.chord({XK_Control_L}, XK_c);
    }
    ASSERT_TRUE(ended()) << "the animation kept playing";
    expectTerminalAsItWas();
  }
}

// An action ended by another program's signal puts the terminal back
// first and then ends as the signal ends it: the shell then takes the
// keys typed at its prompt as plain text, with its modes as they were.
// The shell stops a command line whose program an interrupt ended, so what
// follows is typed once the action is gone.
TEST_F(TerminalUiDisplay, AnActionEndedByASignalLeavesTheTerminalAsItWas) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  struct Case {
    const char* action;
    const char* held;  // logged once the action holds the terminal
    int signal;
  };
  for (const Case& c : {Case{"+boo", "kitty keyboard capability detected", SIGTERM},
                        Case{"+list-themes", "themes/Autumn Dark", SIGINT},
                        Case{"+boo", "kitty keyboard capability detected", SIGHUP},
                        Case{"+list-themes", "themes/Autumn Dark", SIGQUIT}}) {
    SCOPED_TRACE(std::string(c.action) + " " + strsignal(c.signal));
    const fs::path folder = freshFolder();
    startAction(c.action, "action.log", "\n", folder);
    ASSERT_TRUE(logged("action.log", c.held)) << readFile(home / "action.log");
    const pid_t pid = std::stoi(readFile(home / "action.pid"));
    ASSERT_EQ(kill(pid, c.signal), 0);
    ASSERT_TRUE(waitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); })) << "the action kept running";
    // Keys typed before the terminal has read the action's last output
    // would go out in the action's kitty keyboard encoding, and the
    // shell's line would not begin with the keys that read its status.
    ASSERT_TRUE(commandEndedIn(folder)) << terminalList();
    // The terminal's answers to what the action asked last (its size, its
    // colour scheme) may come after it ended: Ctrl+U takes them off the
    // shell's line before the keys that read its status.
    x.chord({XK_Control_L}, XK_u);
    x.type(kAfter);
    ASSERT_TRUE(ended()) << "the shell got no plain keys";
    expectTerminalAsItWas(std::to_string(128 + c.signal) + "\n");
  }
}

// The search takes typed text and Ctrl+/, and the dialog's "w" writes the
// theme then selected into the automatic theme file.
TEST_F(TerminalUiDisplay, TheThemeBrowserSearchesAndWritesTheChosenTheme) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path chosen = home / ".local/share/dev.orvane.plinket/auto/theme.plinket";
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  x.type("/spring");
  x.chord({XK_Control_L}, XK_slash);
  x.type("wint");
  x.key(XK_Return, false);  // leaves the search
  x.key(XK_Down, false);
  x.key(XK_Return, false);  // opens the dialog
  x.type("w");
  ASSERT_TRUE(waitFor([&] { return fs::exists(chosen); })) << readFile(home / "themes.log");
  x.type("q");
  ASSERT_TRUE(ended());
  EXPECT_EQ(readFile(chosen), "theme = Winter Light\n");
  expectTerminalAsItWas();
}

// The terminal reports the click in pixels; the browser takes the row under
// the pointer.
TEST_F(TerminalUiDisplay, AClickInTheThemeBrowserSelectsTheRowUnderThePointer) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear\n");
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  const auto [left, top] = grid->at(5, 3);
  // The pointer's arrow: the terminal has read that the browser takes the
  // mouse, which may come after it read its first theme.
  EXPECT_TRUE(mouseTakenAt(x, left, top)) << "the pointer over the browser is " << pointerShape(x);
  XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
  XSync(x.display, False);
  // The preview reads the theme it shows.
  ASSERT_TRUE(logged("themes.log", "themes/Beacon Light")) << readFile(home / "themes.log");
  x.key(XK_Return, false);
  x.type("w");
  const fs::path chosen = home / ".local/share/dev.orvane.plinket/auto/theme.plinket";
  ASSERT_TRUE(waitFor([&] { return fs::exists(chosen); }));
  x.type("q");
  ASSERT_TRUE(ended());
  EXPECT_EQ(readFile(chosen), "theme = Beacon Light\n");
  expectTerminalAsItWas();
}

// The browser reads the theme it previews as the selection moves: each
// key, as the terminal reports it in the kitty protocol, moves it as the
// browser's help says. The list holds 24 themes.
TEST_F(TerminalUiDisplay, TheThemeBrowsersKeysMoveTheSelection) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  // The theme the newest frame previewed.
  const auto previewed = [&] {
    const std::string text = readFile(home / "themes.log");
    const size_t at = text.rfind("themes/");
    if (at == std::string::npos) return std::string();
    const size_t end = text.find_first_of("\"\n", at);
    return text.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* theme;
  };
  const Step steps[] = {
      {"Down", [&] { x.key(XK_Down, false); }, "Autumn Light"},
      {"j", [&] { x.type("j"); }, "Beacon Dark"},
      {"Page Down", [&] { x.key(XK_Next, false); }, "Winter Dark"},
      {"Page Down at the end", [&] { x.key(XK_Next, false); }, "Winter Light"},
      {"Up", [&] { x.key(XK_Up, false); }, "Winter Dark"},
      {"Page Up", [&] { x.key(XK_Prior, false); }, "Beacon Dark"},
      {"Home", [&] { x.key(XK_Home, false); }, "Autumn Dark"},
      {"End", [&] { x.key(XK_End, false); }, "Winter Light"},
      {"k", [&] { x.type("k"); }, "Winter Dark"},
      {"g", [&] { x.type("g"); }, "Autumn Dark"},
      {"G", [&] { x.type("G"); }, "Winter Light"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_TRUE(waitFor([&] { return previewed() == step.theme; }))
        << step.what << " previewed " << previewed() << ", not " << step.theme;
  }
  x.type("q");
  ASSERT_TRUE(ended());
  expectTerminalAsItWas();
}

// The browser names itself in its terminal's title while it runs.
TEST_F(TerminalUiDisplay, TheThemeBrowserTitlesItsTerminal) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  std::string list;
  EXPECT_TRUE(waitFor([&] {
    list = terminalList();
    return list.find("\"title\":\"👻 Plinket Theme Preview 👻\"") != std::string::npos;
  })) << list;
  x.type("q");
  ASSERT_TRUE(ended());
  expectTerminalAsItWas();
}

// "c" and "C" hand the selected theme's name and then its file to the
// desktop's clipboard, which another program reads.
TEST_F(TerminalUiDisplay, TheThemeBrowserCopiesTheThemesNameAndPath) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home);
  ASSERT_NE(start(app), 0u);
  other.offer("before");
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  std::optional<std::string> held;
  x.type("c");
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held == "Autumn Dark";
  }, 20s)) << "it holds: " << held.value_or("nothing");
  x.type("C");
  EXPECT_TRUE(other.pumpUntil([&] {
    held = other.readText();
    return held && held->starts_with("/") && held->ends_with("/themes/Autumn Dark");
  }, 20s)) << "it holds: " << held.value_or("nothing");
  if (held) {
    EXPECT_TRUE(fs::is_regular_file(*held)) << *held;
  }
  x.type("q");
  ASSERT_TRUE(ended());
  expectTerminalAsItWas();
}

// The browser's list takes the terminal's colour scheme, which follows the
// desktop's: white on black while the desktop is dark, black on white once
// it turns light, while the browser runs.
TEST_F(TerminalUiDisplay, TheThemeBrowsersListFollowsTheDesktopsColourScheme) {
  SettingsPortal portal;
  ASSERT_TRUE(portal.owned()) << "the test's session bus has another settings portal";
  portal.setScheme(SettingsPortal::kPreferDark);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear\n");
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  // A blank cell of the list, right of every name.
  const auto [rootX, rootY] = grid->at(27, 6);
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, rootX, rootY, &left, &top, &child);
  const auto pane = [&] { return x.pixels(window, left, top, 1, 1).at(0) & 0xffffff; };
  EXPECT_TRUE(waitFor([&] { return pane() == 0x000000; })) << std::hex << pane();
  portal.setScheme(SettingsPortal::kPreferLight);
  EXPECT_TRUE(waitFor([&] { return pane() == 0xffffff; })) << std::hex << pane();
  x.type("q");
  ASSERT_TRUE(ended());
  expectTerminalAsItWas();
}

// Grapheme clustering as the terminal reports it before and after an
// action that draws with it: a listing drawn inline and the full-screen
// actions, ended by a key or a signal, leave it on where it was on (the
// terminal starts so, its width method being unicode) and off where it was
// off, as the shell's later lines are laid out with it.
TEST_F(TerminalUiDisplay, TheActionsLeaveGraphemeClusteringAsTheyFoundIt) {
  std::ofstream(home / "mode.py") << R"(import os, re, sys, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
old = termios.tcgetattr(fd)
tty.setraw(fd)
reply = b''
try:
    os.write(fd, b'\x1b[?2027$p\x1b[c')
    while not re.search(rb'\x1b\[\?[0-9;]*c', reply):
        reply += os.read(fd, 64)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, old)
found = re.search(rb'\x1b\[\?2027;([0-9])\$y', reply)
with open(sys.argv[1] + '.tmp', 'w') as out:
    out.write(found.group(1).decode() if found else 'none')
os.rename(sys.argv[1] + '.tmp', sys.argv[1])
)";
  App app(home);
  ASSERT_NE(start(app), 0u);
  struct Case {
    const char* action;
    const char* held;  // logged once a full-screen action holds the terminal
    int signal;        // ends it in place of "q"
    bool on;
  };
  for (const Case& c : {Case{"+list-keybinds", nullptr, 0, true}, Case{"+list-colors", nullptr, 0, false},
                        Case{"+list-themes", "themes/Autumn Dark", 0, true},
                        Case{"+list-themes", "themes/Autumn Dark", 0, false},
                        Case{"+boo", "kitty keyboard capability detected", SIGTERM, false}}) {
    SCOPED_TRACE(std::string(c.action) + (c.on ? ", on before" : ", off before"));
    const fs::path before = home / "clusters.before", after = home / "clusters.after";
    fs::remove(before);
    fs::remove(after);
    x.type(std::string("printf '\\033[?2027") + (c.on ? "h" : "l") + "'; python3 $HOME/mode.py " +
           before.string() + "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(before); }));
    startAction(c.action, "action.log", "; python3 $HOME/mode.py " + after.string() + "\n");
    if (c.held) {
      ASSERT_TRUE(logged("action.log", c.held)) << readFile(home / "action.log");
      if (c.signal) {
        ASSERT_EQ(kill(std::stoi(readFile(home / "action.pid")), c.signal), 0);
      } else {
        x.type("q");
      }
    }
    ASSERT_TRUE(waitFor([&] { return fs::exists(after); })) << readFile(home / "action.log");
    EXPECT_EQ(readFile(before), c.on ? "1" : "2");
    EXPECT_EQ(readFile(after), readFile(before)) << "grapheme clustering changed";
  }
}

// The terminal grows while the browser runs: it reports the new size in
// band, and the preview, in the theme's background, fills the rows that
// came with it.
TEST_F(TerminalUiDisplay, TheThemeBrowserFillsTheRowsAResizeAdds) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; stty size >$HOME/size.tmp; mv $HOME/size.tmp $HOME/size\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size"); }));
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size")) >> rows >> columns;
  ASSERT_GT(rows, 2);
  // The pixel at the last column of a row; none outside the window.
  const auto pixel = [&](int row) -> std::optional<uint32_t> {
    const auto [rootX, rootY] = grid->at(columns - 1, row);
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, rootX, rootY, &left, &top, &child);
    const auto read = x.pixels(window, left, top, 1, 1);
    if (read.empty()) return std::nullopt;
    return read[0] & 0xffffff;
  };
  constexpr uint32_t kAutumnDark = 0x221a14;  // the previewed theme's background
  ASSERT_TRUE(pixel(rows - 1));
  EXPECT_NE(*pixel(rows - 1), kAutumnDark) << "the terminal's own background is the preview's";
  runAction("+list-themes", "themes.log");
  ASSERT_TRUE(logged("themes.log", "themes/Autumn Dark")) << readFile(home / "themes.log");
  ASSERT_TRUE(waitFor([&] { return pixel(rows - 1) == kAutumnDark; }));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, window, &attributes));
  XResizeWindow(x.display, window, attributes.width, attributes.height + int(6 * grid->height));
  XSync(x.display, False);
  EXPECT_TRUE(waitFor([&] { return pixel(rows + 2) == kAutumnDark; })) << "the rows the resize added stay blank";
  x.type("q");
  ASSERT_TRUE(ended());
  expectTerminalAsItWas();
}

}  // namespace
}  // namespace orvane::testing
