// Workspaces as a user of the running application meets them: a second
// workspace in the window, switching back and forth by shortcut and by the
// wheel with Ctrl+Shift held, the overview of all workspaces opened by its
// shortcut, a workspace chosen in it by keyboard or the tile under the
// pointer, the application's shortcuts at work while it has the keys and
// its own chords that resize a pane, a pane moved by its keys into another
// workspace or put down as its terminal ends, a tile dragged by the
// pointer onto another, cancelled by Escape, ending while dragged or held
// over one that ends, a picked-up pane's bar where it would land, a
// terminal launched while the overview is open kept as a move made there
// is applied, the gap between stacked tiles dragged to share their column
// anew, a click on empty space keeping the moves and giving the keys back,
// and the pane focus keys going on to the next workspace when
// cycling is on, also once it is turned on in the settings while the
// application runs.
#include <functional>
#include <future>
#include <regex>
#include <set>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class WorkspaceDisplay : public AutomationDisplay {
 protected:
  // The terminal identifier of the shell the keys now reach.
  std::string focusedTerminal(::Window window) {
    std::string id;
    EXPECT_TRUE(waitFor([&] {
      x.focus(window);
      fs::remove(home / "id.txt");
      x.type("echo $ORVANE_TERMINAL_ID >$HOME/id.txt\n");
      if (!waitFor([&] { return readFile(home / "id.txt").find('\n') != std::string::npos; }, 5s))
        return false;
      id = readFile(home / "id.txt");
      return true;
    })) << "no shell answers";
    return id;
  }

  // The shells of the window's first workspace and of a second one made
  // with Ctrl+Shift+T, which has the keys then.
  std::pair<std::string, std::string> twoWorkspaces(::Window window) {
    const std::string first = focusedTerminal(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_t);
    return {first, newTerminal(window, {first})};
  }

  // The shells of the window's first column and of a second one made with
  // Ctrl+Shift+D, which has the keys then.
  std::pair<std::string, std::string> twoColumns(::Window window) {
    const std::string first = focusedTerminal(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    return {first, newTerminal(window, {first})};
  }

  // A terminal other than those already seen has the keys.
  std::string newTerminal(::Window window, const std::set<std::string>& seen) {
    std::string id;
    EXPECT_TRUE(waitFor([&] { return !seen.contains(id = focusedTerminal(window)); }))
        << "no new terminal answers";
    return id;
  }

  // The pixels drawn in the accent colour, a blue: in the overview the
  // selected workspace's outline and heading, and the selected tile's
  // border.
  size_t accentPixels(::Window window) {
    const XServer::Size size = x.sizeOf(window);
    size_t accent = 0;
    for (unsigned long p : x.pixels(window, 0, 0, size.width, size.height)) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      accent += b > r + 80 && b > g + 30;
    }
    return accent;
  }
  bool overviewShows(::Window window) { return accentPixels(window) > 200; }
  // The desktop's wish for less motion: the overview opens and re-lays out
  // at once, so each key lands on tiles at rest.
  void preferLessMotion() {
    fs::create_directories(home / ".config/gtk-4.0");
    std::ofstream(home / ".config/gtk-4.0/settings.ini")
        << "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n";
  }
  // The width ("cols") or height ("lines") in cells of the shell that
  // has the keys.
  int cells(::Window window, const std::string& dimension) {
    std::string answer;
    EXPECT_TRUE(waitFor([&] {
      x.focus(window);
      fs::remove(home / "cells.txt");
      x.type("tput " + dimension + " >$HOME/cells.txt\n");
      if (!waitFor([&] { return readFile(home / "cells.txt").find('\n') != std::string::npos; }, 5s)) return false;
      answer = readFile(home / "cells.txt");
      return true;
    })) << "no shell answers";
    return answer.empty() ? 0 : std::stoi(answer);
  }
  // In the overview opened by its chord, the selected pane picked up with
  // Space, stepped `steps` times left, dropped with Space, and the
  // overview closed with Return.
  void moveInTheOverview(::Window window, int steps) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
    ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
    x.key(XK_space, false);
    for (int step = 0; step < steps; ++step) x.key(XK_Left, false);
    x.key(XK_space, false);
    x.key(XK_Return, false);
    ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  }
  // The terminals of a saved column's layout, top down, each as its
  // shell's identifier reads.
  static void topDown(const json& layout, std::vector<std::string>& ids) {
    if (layout.contains("split")) {
      topDown(layout["split"].value("first", json::object()), ids);
      topDown(layout["split"].value("second", json::object()), ids);
    } else if (layout.contains("terminal")) {
      for (const std::string& id : terminalsOf(layout)) ids.push_back(id + "\n");
    }
  }
  // The accent pixels once two readings a moment apart agree.
  size_t settledAccentPixels(::Window window) {
    size_t now = 0, before = 1;
    waitFor([&] {
      std::this_thread::sleep_for(200ms);
      before = std::exchange(now, accentPixels(window));
      return now == before;
    });
    return now;
  }
  // The terminal with the keys, once its shell answers, fills its screen
  // with `rgb` and ends once told by a file named `name`.go; its
  // identifier.
  std::string paint(::Window window, const std::string& name, const std::string& rgb) {
    focusedTerminal(window);
    std::ofstream(home / "paint.sh") << "printf '%s\\n' \"$ORVANE_TERMINAL_ID\" >\"$HOME/$1.tmp\"\n"
                                     << "mv \"$HOME/$1.tmp\" \"$HOME/$1.id\"\n"
                                     << "printf '\\e[?25l\\e[48;2;%sm\\e[2J' \"$2\"\n"
                                     << "until [ -e \"$HOME/$1.go\" ]; do sleep 0.1; done\n";
    x.type("exec bash $HOME/paint.sh " + name + " '" + rgb + "'\n");
    std::string id;
    EXPECT_TRUE(waitFor([&] { return !(id = readFile(home / (name + ".id"))).empty(); })) << name << " did not run";
    return id;
  }
  // A red column, then a green one beside it with the keys: their
  // terminals' identifiers.
  std::pair<std::string, std::string> redAndGreenColumns(::Window window) {
    const std::string red = paint(window, "red", "220;30;30");
    x.chord({XK_Control_L, XK_Shift_L}, XK_d);
    EXPECT_TRUE(waitFor([&] { return columns().size() == 2; })) << savedSessionIn(home).dump();
    return {red, paint(window, "green", "30;200;30")};
  }
  // Where the pixels of a hue stand, dimmed or not, where the overview's
  // tiles and the panes paint them.
  enum class Hue { red, green, yellow };
  struct HueBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    size_t count = 0;
    int midX() const { return (left + right) / 2; }
    int midY() const { return (top + bottom) / 2; }
  };
  HueBox hueBox(::Window window, Hue hue) {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> pixels = x.pixels(window, 0, 0, size.width, size.height);
    HueBox found;
    for (int py = 0; py < size.height && !pixels.empty(); ++py)
      for (int px = 0; px < size.width; ++px) {
        const unsigned long p = pixels[size_t(py) * size_t(size.width) + size_t(px)];
        const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
        const bool match = hue == Hue::red     ? r - std::max(g, b) >= 80
                           : hue == Hue::green ? g - std::max(r, b) >= 80
                                               : std::min(r, g) - b >= 80 && std::abs(r - g) < 60;
        if (!match) continue;
        found.left = std::min(found.left, px), found.right = std::max(found.right, px);
        found.top = std::min(found.top, py), found.bottom = std::max(found.bottom, py);
        ++found.count;
      }
    return found;
  }
  void openOverview(::Window window) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
    ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
    ASSERT_TRUE(x.settle(window));
  }
  // A press on the middle of the tile of a hue, moved in steps to (`tx`,
  // `ty`) and held there.
  void dragTileTo(::Window window, Hue hue, int tx, int ty) {
    const HueBox from = hueBox(window, hue);
    ASSERT_GT(from.count, 100u) << "no tile of the dragged colour";
    const int sx = from.midX(), sy = from.midY();
    x.pointerAt(window, sx, sy);
    x.button(1, true);
    for (int step = 1; step <= 10; ++step) x.pointerAt(window, sx + (tx - sx) * step / 10, sy + (ty - sy) * step / 10);
  }
  // The terminals of the saved first workspace's columns, each top down.
  using Columns = std::vector<std::vector<std::string>>;
  Columns columns() {
    Columns out;
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups")) return out;
    for (const json& column : session["groups"][0]["workspaces"][0]["canvas"].value("columns", json::array())) {
      out.emplace_back();
      topDown(column.value("layout", json::object()), out.back());
    }
    return out;
  }

};

TEST_F(WorkspaceDisplay, ASecondWorkspaceSwitchesBackAndForthAndTheOverviewChoosesOneByKeyboard) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Ctrl+Shift+T: a workspace of its own, with its own shell.
  const auto [first, second] = twoWorkspaces(window);

  // Previous and next workspace, Ctrl+Shift+Tab and Ctrl+Tab.
  x.chord({XK_Control_L, XK_Shift_L}, XK_Tab);
  EXPECT_EQ(focusedTerminal(window), first) << "Ctrl+Shift+Tab did not go back to the first workspace";
  x.chord({XK_Control_L}, XK_Tab);
  EXPECT_EQ(focusedTerminal(window), second) << "Ctrl+Tab did not go on to the second workspace";

  // Ctrl+Shift+Alt+backslash shows all workspaces; the keys are the
  // overview's now, and Return on the first workspace's tile goes there.
  ASSERT_FALSE(overviewShows(window));
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
  // The workspaces stand side by side: the first arrow key shows the
  // selection, a border in the accent colour on the second workspace's
  // tile; the next goes left.
  const size_t unselected = settledAccentPixels(window);
  x.key(XK_Left, false);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window) > unselected + 300; }, 20s))
      << "no tile shows the selection: " << unselected << " accent pixels before, " << accentPixels(window)
      << " after";
  x.key(XK_Left, false);
  x.key(XK_Return, false);
  EXPECT_EQ(focusedTerminal(window), first)
      << "choosing the first workspace in the overview did not select it";

  // Escape leaves the overview as it was opened from.
  x.chord({XK_Control_L}, XK_Tab);
  EXPECT_EQ(focusedTerminal(window), second);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open again";
  x.key(XK_Escape, false);
  EXPECT_EQ(focusedTerminal(window), second)
      << "Escape did not go back to the workspace the overview was opened from";
  EXPECT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
}

// With "Cycle through the window's panes" on, Focus Next Pane (Ctrl+Shift+])
// goes on past the workspace's last pane, here past the window's last one
// back to its first; Focus Previous Pane (Ctrl+Shift+[) the other way.
TEST_F(WorkspaceDisplay, WithCyclingOnFocusNextAndPreviousPaneGoOnToTheNextWorkspace) {
  presetBoolean(home, "cycleWindowPanes", true);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoWorkspaces(window);
  const std::tuple<KeySym, std::string, const char*> steps[] = {{XK_bracketright, first, "Focus Next Pane"},
                                                                {XK_bracketleft, second, "Focus Previous Pane"}};
  for (const auto& [key, reached, command] : steps) {
    x.chord({XK_Control_L, XK_Shift_L}, key);
    EXPECT_EQ(focusedTerminal(window), reached) << command << " stayed in its workspace";
  }
}

// Cycling turned on with its switch in the settings while the application
// runs takes Focus Next Pane past the window's last pane at once; before,
// it stayed in its workspace.
TEST_F(WorkspaceDisplay, CyclingTurnedOnInTheSettingsTakesFocusNextPaneOnAtOnce) {
  // The search field's caret, blinking, would pass for the result taking
  // the keyboard, which it does a turn later, and Tab would leave the field.
  stillTextCursor();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoWorkspaces(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketright);
  ASSERT_EQ(focusedTerminal(window), second) << "Focus Next Pane left its workspace with cycling off";

  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  x.focus(*settings);
  // The search's result takes the keyboard; the switch is the next stop.
  for (const auto& step : std::vector<std::function<void()>>{
           [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }, [&] { x.type("cycle through"); },
           [&] { x.key(XK_Return, false); }, [&] { x.key(XK_Tab, false); }, [&] { x.key(XK_space, false); }})
    ASSERT_TRUE(x.shows(*settings, step));
  const std::regex on(R"("cycleWindowPanes":\s*\{\s*"boolean":\s*true)");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), on); }))
      << "the switch did not turn cycling on: " << readFile(defaultsFile(home));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));

  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketright);
  EXPECT_EQ(focusedTerminal(window), first) << "Focus Next Pane stayed in its workspace";
}

// A program that asked for visibility reports hears when its terminal's
// workspace goes out of sight and when it comes back.
TEST_F(WorkspaceDisplay, AProgramHearsItsTerminalLeaveAndComeBackIntoSight) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedTerminal(window);
  x.type("stty -echo -icanon; printf '\\033[?2033h'; cat -v >$HOME/heard.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "heard.txt"); })) << "the program did not start";
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  newTerminal(window, {first});
  EXPECT_TRUE(waitFor([&] { return readFile(home / "heard.txt").find("^[[?999;2n") != std::string::npos; }, 20s))
      << "heard: " << readFile(home / "heard.txt");
  // Back to the first workspace, whose program holds the keys now.
  x.chord({XK_Control_L, XK_Shift_L}, XK_Tab);
  const size_t hidden = readFile(home / "heard.txt").find("^[[?999;2n");
  EXPECT_TRUE(waitFor([&] {
    const std::string heard = readFile(home / "heard.txt");
    return hidden != std::string::npos && heard.find("^[[?999;1n", hidden) != std::string::npos;
  }, 20s)) << "heard: " << readFile(home / "heard.txt");
}

TEST_F(WorkspaceDisplay, ALauncherSlotOpensATerminalThatRunsItsCommandInItsFolder) {
  const fs::path folder = home / "launch here";
  fs::create_directories(folder);
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "where"}, )"
                R"("command": {"string": "pwd >\"$HOME/launched.txt\"; exec cat"}, )"
                R"("directory": {"string": ")" +
                    folder.string() + R"("}}}]})");
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+k"}]}}})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);

  x.chord({XK_Control_L, XK_Alt_L}, XK_k);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "launched.txt") == folder.string() + "\n"; }))
      << "the launcher's command did not run in its folder: " << readFile(home / "launched.txt");
}

// A launcher whose command fails keeps its terminal open, saying so; one
// whose command succeeds closes its terminal when the command ends.
TEST_F(WorkspaceDisplay, ALauncherThatSucceedsClosesItsTerminalAndOneThatFailsKeepsIt) {
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "fine"}, )"
                R"("command": {"string": "echo $ORVANE_TERMINAL_ID >\"$HOME/fine.txt\""}, "directory": {"string": ""}}}, )"
                R"({"dictionary": {"name": {"string": "fails"}, )"
                R"("command": {"string": "echo $ORVANE_TERMINAL_ID >\"$HOME/fails.txt\"; exit 3"}, )"
                R"("directory": {"string": ""}}}]})");
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+k"}]}, )"
                R"("launcher-2": {"array": [{"string": "ctrl+alt+j"}]}}})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedTerminal(window);
  const auto listed = [](const std::string& line) {
    const std::string id = line.substr(0, line.find('\n'));
    return !id.empty() && send("LsTr", "{}").find(id) != std::string::npos;
  };
  ASSERT_TRUE(listed(first)) << send("LsTr", "{}");

  x.chord({XK_Control_L, XK_Alt_L}, XK_j);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "fails.txt").ends_with('\n'); })) << "the failing launcher did not run";
  // Its terminal has the keys, and launches the other.
  x.chord({XK_Control_L, XK_Alt_L}, XK_k);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "fine.txt").ends_with('\n'); })) << "the launcher did not run";
  EXPECT_TRUE(waitFor([&] { return !listed(readFile(home / "fine.txt")); })) << "the succeeded launcher's terminal stayed";
  EXPECT_TRUE(listed(readFile(home / "fails.txt"))) << "the failed launcher's terminal closed";
  EXPECT_TRUE(listed(first));
}

// Ctrl+C stops a launcher's command but not the launcher: its terminal
// says with which status the command ended and stays open.
TEST_F(WorkspaceDisplay, ALauncherStoppedWithCtrlCSaysItsStatusAndKeepsItsTerminal) {
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "waits"}, )"
                R"("command": {"string": "echo $ORVANE_TERMINAL_ID >\"$HOME/waits.txt\"; sleep 600"}, )"
                R"("directory": {"string": ""}}}]})");
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"launcher-1": {"array": [{"string": "ctrl+alt+k"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedTerminal(window);
  const auto sleeping = [&] { return !runningBelow(app.pid(), std::string_view("sleep\0" "600\0", 10)).empty(); };

  x.chord({XK_Control_L, XK_Alt_L}, XK_k);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "waits.txt").ends_with('\n') && sleeping(); }))
      << "the launcher did not run";
  const std::string launched = readFile(home / "waits.txt");
  const std::string id = launched.substr(0, launched.find('\n'));
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(waitFor([&] { return !sleeping(); })) << "Ctrl+C did not stop the command";

  x.chord({XK_Control_L, XK_Shift_L}, XK_bracketleft);
  ASSERT_EQ(focusedTerminal(window), first) << "the first terminal did not take the keys back";
  // Another pane's text is the user's to give; buttons from the left:
  // Never, Once, Until It Exits.
  x.type("$Q cat id=" + id + " >$HOME/read.txt\n");
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "reading the launcher's terminal asked nothing";
  clickButton(app.pid(), *question, 1, 3);
  const std::vector<json> read = replies(home / "read.txt", 1);
  ASSERT_EQ(read.size(), 1u) << readFile(home / "read.txt") << " with " << send("LsTr", "{}");
  EXPECT_NE(read[0].value("data", "").find("Launcher exited with status 130."), std::string::npos) << read[0].dump();
}

TEST_F(WorkspaceDisplay, TheCommandLinesOptionsOpenTheFirstWindowAndThenAWindowOfTheRunningOne) {
  const fs::path folder = home / "start here";
  fs::create_directories(folder);
  App app(home, AppOptions{.arguments = {"--working-directory=" + folder.string(), "--title=started", "-e",
                                         "sh", "-c", "pwd >\"$HOME/started.txt\"; exec cat"}});
  EXPECT_TRUE(waitFor([&] { return readFile(home / "started.txt") == folder.string() + "\n"; }))
      << "the command did not run in the folder: " << readFile(home / "started.txt");
  // Its windows, not a tool tip or menu it shows over them.
  EXPECT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == 1; })) << "not one window";

  // With one running, a second start's options open a window there; the
  // folder, written from the home as typed, still means the caller's.
  const fs::path output = home / "second.txt";
  App second(home, AppOptions{.output = output,
                              .arguments = {"--working-directory=~/start here", "-e", "sh", "-c",
                                            "pwd >\"$HOME/second-started.txt\"; exec cat"}});
  EXPECT_EQ(second.waitForExit(), 0) << readFile(output);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "second-started.txt") == folder.string() + "\n"; }))
      << "the second start's command did not run in its folder: " << readFile(home / "second-started.txt");
  const auto shown = [&] {
    std::string out;
    for (::Window window : x.windowsOf(app.pid())) out += " \"" + x.titleOf(window) + "\"";
    return out;
  };
  EXPECT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == 2; })) << "no second window:" << shown();

  // What the running one cannot apply is said, and nothing opens.
  const fs::path refusedOutput = home / "refused.txt";
  App refused(home, AppOptions{.output = refusedOutput, .arguments = {"--font-size=30"}});
  EXPECT_EQ(refused.waitForExit(), 1);
  EXPECT_NE(readFile(refusedOutput)
                .find("Orvane: A new window takes --working-directory, --command, --title and -e, "
                      "not --font-size=30.\n"),
            std::string::npos)
      << readFile(refusedOutput);
  EXPECT_EQ(x.managedWindows(app.pid()).size(), 2u) << shown();
}

TEST_F(WorkspaceDisplay, ALaunchEventFromOutsideOpensItsTerminalInItsFolderOnceAllowed) {
  const fs::path folder = home / "events";
  fs::create_directories(folder);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);

  const std::string request =
      "{'wdir': <'" + folder.string() + "'>, 'argv': <['sh', '-c', 'pwd >event.txt; exec cat']>}";
  auto sent = std::async(std::launch::async, [&] { return send("OpTr", request); });
  // Buttons from the left: Never, Once, Until It Exits.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << sent.get();
  clickButton(app.pid(), *question, 1, 3);
  const std::string reply = sent.get();
  EXPECT_NE(reply.find("'crtd': <true>"), std::string::npos) << reply;
  EXPECT_TRUE(waitFor([&] { return readFile(folder / "event.txt") == folder.string() + "\n"; }))
      << "the command did not run in the folder";
}

// A launch that cannot be met is refused at once: its caller's permission
// is not asked for what would then fail.
TEST_F(WorkspaceDisplay, ALaunchEventThatCannotBeMetIsRefusedWithoutAQuestion) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);

  struct Case {
    const char* request;
    const char* refusal;
  };
  const Case cases[] = {
      {"{'ifex': <'focus'>}", "If existing must be focus and requires an alias."},
      {"{'plac': <'below'>, 'wksp': <'Docs'>}", "Give --place or --workspace, not both."},
  };
  for (const Case& c : cases) {
    auto sent = std::async(std::launch::async, [&] { return send("OpTr", c.request); });
    ASSERT_TRUE(waitFor([&] {
      return sent.wait_for(0s) == std::future_status::ready || x.windowsOf(app.pid()).size() > 1;
    })) << c.request;
    if (x.windowsOf(app.pid()).size() > 1) {
      ADD_FAILURE() << "a question was asked for " << c.request;
      if (std::optional<::Window> question = dialog(app.pid(), window)) clickButton(app.pid(), *question, 0, 3);
    }
    const std::string reply = sent.get();
    EXPECT_NE(reply.find(c.refusal), std::string::npos) << c.request << ": " << reply;
  }
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u);
}

TEST_F(WorkspaceDisplay, ALaunchEventTypedAtAPromptOpensBesideItsTerminalWhichKeepsTheKeys) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string caller = focusedTerminal(window);

  // No source named: the caller's own terminal is the source.
  x.type(
      "gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path /dev/orvane/Orvane/AppleEvents "
      "--method dev.orvane.Orvane.AppleEvents.Send Orvn OpTr \"{'argv': <['sh', '-c', 'echo "
      "\\$ORVANE_TERMINAL_ID >\\$HOME/beside.txt; exec cat']>}\" >$HOME/reply.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "beside.txt").find('\n') != std::string::npos; }))
      << "the launched terminal did not run its command: " << readFile(home / "reply.txt");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "reply.txt").find("'crtd': <true>") != std::string::npos; }))
      << readFile(home / "reply.txt");
  EXPECT_NE(readFile(home / "beside.txt"), caller);
  EXPECT_EQ(focusedTerminal(window), caller) << "the launch took the keys from the terminal that asked";
}

// A launch's place beside its own terminal: below with a share of the
// column, and to the right with a width in characters.
TEST_F(WorkspaceDisplay, ALaunchPlacedBesideItsTerminalTakesTheShareAndWidthItAsks) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);
  const auto launch = [&](const std::string& place, const std::string& mark) {
    fs::remove(home / "reply.txt");
    x.type("gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path /dev/orvane/Orvane/AppleEvents "
           "--method dev.orvane.Orvane.AppleEvents.Send Orvn OpTr \"{'plac': <'" + place +
           "'>, 'argv': <['sh', '-c', 'echo \\$ORVANE_TERMINAL_ID >\\$HOME/" + mark +
           "; exec cat']>}\" >$HOME/reply.txt\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / "reply.txt").find("'crtd': <true>") != std::string::npos; }))
        << place << ": " << readFile(home / "reply.txt");
  };
  const auto columns = [&] {
    const json saved = savedSessionIn(home);
    return saved.is_object() ? saved["groups"][0]["workspaces"][0]["canvas"]["columns"] : json::array();
  };

  launch("below:.:30%", "below.txt");
  json split;
  EXPECT_TRUE(waitFor([&] {
    const json c = columns();
    return c.size() == 1 && c[0]["layout"].contains("split") && (split = c[0]["layout"]["split"]).is_object();
  })) << columns();
  EXPECT_NEAR(split.value("ratio", 0.0), 0.7, 0.01) << split;

  // Forty characters, then eighty, each right of the terminal that asks.
  launch("right:.:40c", "narrow.txt");
  ASSERT_TRUE(waitFor([&] { return columns().size() == 2; })) << columns();
  launch("right:.:80c", "wide.txt");
  ASSERT_TRUE(waitFor([&] { return columns().size() == 3; })) << columns();
  const json c = columns();
  const double wide = c[1].value("width", 0.0), narrow = c[2].value("width", 0.0);
  EXPECT_GT(narrow, 0.0) << c;
  EXPECT_GT(wide, narrow * 1.6) << c;
}

// A program names a terminal to focus, by its identifier or its alias:
// the keys go to it, in the workspace it lies in, which comes forward.
TEST_F(WorkspaceDisplay, AFocusQueryGivesTheKeysToTheTerminalItNames) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  auto [first, second] = twoWorkspaces(window);
  first.pop_back();
  second.pop_back();

  // From the second workspace's shell, by a prefix of the first's
  // identifier; then back, by an alias given first.
  struct Case {
    std::string queries, wanted;
    size_t replies;
  };
  const Case cases[] = {
      {"focus id=" + first.substr(0, 8), first, 1},
      {"alias id=" + second + " alias=logs -- focus id=@logs", second, 2},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const fs::path reply = home / ("focus-" + std::to_string(++serial) + ".txt");
    x.type("$Q --delay=1 " + c.queries + " >" + reply.string() + " &\n");
    // Buttons from the left: Never, Once, Until It Exits.
    const std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question) << "focusing a pane was not asked: " << readFile(reply);
    clickButton(app.pid(), *question, 2, 3);
    const std::vector<json> replied = replies(reply, c.replies);
    ASSERT_EQ(replied.size(), c.replies) << c.queries << ": " << readFile(reply);
    for (const json& r : replied) EXPECT_EQ(r["ok"], true) << c.queries << ": " << r.dump();
    EXPECT_EQ(focusedTerminal(window), c.wanted + "\n") << c.queries;
  }
}

// The terminal identifier in a launch event's reply, as gdbus printed it.
std::string launchedID(const std::string& reply) {
  const size_t quote = reply.find("'----': <'");
  return quote == std::string::npos ? std::string() : reply.substr(quote + 10, 32);
}

TEST_F(WorkspaceDisplay, ALaunchByAnAliasInUseFocusesThatTerminalInItsOwnWorkspace) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedTerminal(window);
  const auto launch = [&](const std::string& request, const std::string& file) {
    x.type("gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
           "/dev/orvane/Orvane/AppleEvents --method dev.orvane.Orvane.AppleEvents.Send Orvn OpTr \"" +
           request + "\" >$HOME/" + file + "\n");
    std::string reply;
    EXPECT_TRUE(waitFor([&] { return launchedID(reply = readFile(home / file)).size() == 32; })) << reply;
    return reply;
  };
  const std::string made = launch("{'tnam': <'build'>}", "made.txt");
  EXPECT_NE(made.find("'crtd': <true>"), std::string::npos) << made;
  const std::string build = launchedID(made) + "\n";
  EXPECT_EQ(focusedTerminal(window), first) << "the caller lost the keys";

  // From a second workspace's prompt, the terminal is found by its alias.
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  newTerminal(window, {first, build});
  const std::string found = launch("{'tnam': <'build'>, 'ifex': <'focus'>, 'focs': <true>}", "found.txt");
  EXPECT_NE(found.find("'crtd': <false>"), std::string::npos) << found;
  EXPECT_EQ(launchedID(found) + "\n", build);
  EXPECT_EQ(focusedTerminal(window), build) << "the aliased terminal's workspace did not come back with the keys";
}

// A launch naming a workspace that none is called makes one of that name
// in the caller's window, behind the caller's workspace, which stays shown
// with the keys; a second launch naming it finds it.
TEST_F(WorkspaceDisplay, ALaunchNamingNoWorkspaceMakesOneOfThatNameBehindTheCallersOwn) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string caller = focusedTerminal(window);
  const auto launch = [&](const std::string& file) {
    x.type("gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
           "/dev/orvane/Orvane/AppleEvents --method dev.orvane.Orvane.AppleEvents.Send Orvn OpTr "
           "\"{'wksp': <'Docs'>, 'argv': <['sh', '-c', 'echo \\$ORVANE_TERMINAL_ID >\\$HOME/" +
           file + "; exec cat']>}\" >$HOME/reply-" + file + "\n");
    std::string id;
    EXPECT_TRUE(waitFor([&] { return (id = readFile(home / file)).find('\n') != std::string::npos; }))
        << "the launched terminal did not run its command: " << readFile(home / ("reply-" + file));
    EXPECT_TRUE(waitFor([&] {
      return readFile(home / ("reply-" + file)).find("'crtd': <true>") != std::string::npos;
    })) << readFile(home / ("reply-" + file));
    return id;
  };
  const std::string made = launch("made.txt");
  const std::string found = launch("found.txt");
  EXPECT_NE(made, found);
  EXPECT_EQ(focusedTerminal(window), caller) << "the launch took the keys from the terminal that asked";

  x.type("$Q list workspaces=true -- list >$HOME/list.txt\n");
  const std::vector<json> lists = replies(home / "list.txt", 2);
  ASSERT_EQ(lists.size(), 2u) << readFile(home / "list.txt");
  const json workspaces = data(lists[0]);
  ASSERT_TRUE(workspaces.is_object()) << lists[0].dump();
  ASSERT_EQ(workspaces["workspaces"].size(), 2u) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][0]["selected"], true) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["title"], "Docs") << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["selected"], false) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["panes"], 2) << workspaces.dump();
}

TEST_F(WorkspaceDisplay, TheWheelWithCtrlAndShiftHeldSwitchesWorkspaces) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedTerminal(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  const std::string second = newTerminal(window, {first});

  // A notch of the wheel with Command, which this desktop gives as
  // Ctrl+Shift: up goes back a workspace, down on to the next.
  const XServer::Size size = x.sizeOf(window);
  const auto notch = [&](unsigned button) {
    x.pointerAt(window, size.width / 2, size.height / 2);
    for (KeySym held : {XK_Control_L, XK_Shift_L}) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, held), True, CurrentTime);
    x.button(button, true);
    x.button(button, false);
    for (KeySym held : {XK_Shift_L, XK_Control_L}) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, held), False, CurrentTime);
    XSync(x.display, False);
  };
  notch(4);
  EXPECT_TRUE(waitFor([&] { return focusedTerminal(window) == first; }, 20s))
      << "scrolling up did not go back to the first workspace";
  notch(5);
  EXPECT_TRUE(waitFor([&] { return focusedTerminal(window) == second; }, 20s))
      << "scrolling down did not go on to the second workspace";
}

// A workspace switched to by the wheel slides into place, pushing the one
// it replaces off the window: between the two a part of the outgoing
// terminal is seen, rather than all of it up to the moment it goes.
TEST_F(WorkspaceDisplay, AWorkspaceSwitchedByTheWheelSlidesIntoPlace) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  twoWorkspaces(window);
  ASSERT_TRUE(runTyped("clear; for i in $(seq $(( $(tput lines) - 2 ))); do "
                       "printf '\\e[48;2;255;0;0m%*s\\e[0m\\n' $(tput cols) ''; done"));
  const XServer::Size size = x.sizeOf(window);
  // The red down the window's middle column.
  const auto red = [&] {
    const std::vector<unsigned long> shown = x.pixels(window, size.width / 2, 0, 1, size.height);
    return std::count_if(shown.begin(), shown.end(), [](unsigned long p) { return XServer::distance(p, 0xff0000) <= 12; });
  };
  ASSERT_TRUE(x.settle(window));
  const long full = red();
  ASSERT_GT(full, size.height / 2) << "the second workspace's terminal is not red";

  const auto notch = [&](unsigned button) {
    x.pointerAt(window, size.width / 2, size.height / 2);
    for (KeySym held : {XK_Control_L, XK_Shift_L}) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, held), True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, button, False, CurrentTime);
    for (KeySym held : {XK_Shift_L, XK_Control_L}) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, held), False, CurrentTime);
    XSync(x.display, False);
  };
  // Up goes back to the first workspace, down on to the red one; every
  // switch watched until it has ended. A loaded machine may draw a switch
  // without a frame between, so it is tried again a few times.
  bool between = false;
  for (int tries = 0; tries < 6 && !between; ++tries) {
    const bool back = tries % 2 == 0;
    const auto notched = std::chrono::steady_clock::now();
    notch(back ? 4 : 5);
    const long rest = back ? 0 : full;
    long seen = -1;
    ASSERT_TRUE(waitFor([&] {
      seen = red();
      between = between || (seen > 20 && seen < full - 20);
      return seen == rest;
    }, 20s)) << "the switch did not end: " << seen << " of " << full << " red";
    // A notch within a quarter second of the last would belong to its
    // gesture, which has switched already.
    std::this_thread::sleep_until(notched + 300ms);
  }
  EXPECT_TRUE(between) << "the workspaces changed places without sliding";
}

TEST_F(WorkspaceDisplay, ApplicationShortcutsWorkInsideTheOverview) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";

  // Ctrl+Shift+N, the new window's chord, while the overview has the keys.
  x.chord({XK_Control_L, XK_Shift_L}, XK_n);
  EXPECT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == 2; }, 30s))
      << "the shortcut did not open a window from the overview";
}

// In the overview Ctrl+Shift+Alt with Right or Left makes the selected
// pane's column wider or narrower, and with Up or Down moves the divider
// beside the pane, though the same chords move the focus between panes
// outside it; closing by choosing the pane keeps the change, Escape throws
// it away.
TEST_F(WorkspaceDisplay, TheOverviewsResizeChordsResizeTheSelectedPane) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoColumns(window);
  const int before = cells(window, "cols");

  const auto resize = [&](KeySym arrow, KeySym closing) {
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
    ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, arrow);
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, arrow);
    x.key(closing, false);
    ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  };
  // Two steps of 40 points, five cells each.
  ASSERT_NO_FATAL_FAILURE(resize(XK_Right, XK_Return));
  EXPECT_EQ(focusedTerminal(window), second) << "the resize chord moved the focus";
  const int wider = cells(window, "cols");
  EXPECT_EQ(wider, before + 10);
  ASSERT_NO_FATAL_FAILURE(resize(XK_Left, XK_Escape));
  EXPECT_EQ(cells(window, "cols"), wider) << "Escape kept the narrowing";

  // Ctrl+Shift+Alt+D: a pane below, with the keys; Up moves the divider
  // above it up, by a twentieth of the column's height a step.
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  const std::string below = newTerminal(window, {first, second});
  const int lower = cells(window, "lines");
  ASSERT_NO_FATAL_FAILURE(resize(XK_Up, XK_Return));
  EXPECT_EQ(focusedTerminal(window), below) << "the resize chord moved the focus";
  EXPECT_GT(cells(window, "lines"), lower) << "the pane below did not grow";
}

// The keyboard alone moves a pane in the overview: Space lifts the
// selected one, Left steps it through the gaps and columns to the gap
// before the first column, Space drops it there and Return keeps it. A
// follower hears the workspace rearranged, by the user.
TEST_F(WorkspaceDisplay, APanePickedUpInTheOverviewGoesWhereTheArrowsTookIt) {
  preferLessMotion();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto bare = [](std::string id) {
    if (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  };
  const std::string first = bare(focusedTerminal(window));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string second = bare(newTerminal(window, {first + "\n"}));
  // The terminal of each saved column, left to right.
  const auto order = [&] {
    std::vector<std::string> ids;
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups")) return ids;
    for (const json& column : session["groups"][0]["workspaces"][0]["canvas"].value("columns", json::array())) {
      for (const std::string& id : terminalsOf(column)) ids.push_back(id);
    }
    return ids;
  };
  ASSERT_TRUE(waitFor([&] { return order() == std::vector{first, second}; })) << savedSessionIn(home).dump();

  ASSERT_TRUE(follow(app, window,
                     "$Q --frames=2 events follow=true newOnly=true types=layout.changed >$HOME/events.txt &\n",
                     home / "events.txt"));
  // Left on the question's button, the pointer would select the tile
  // under it in the overview.
  x.pointerAt(window, 10, -100);

  ASSERT_NO_FATAL_FAILURE(moveInTheOverview(window, 3));
  EXPECT_TRUE(waitFor([&] { return order() == std::vector{second, first}; })) << savedSessionIn(home).dump();
  const std::vector<json> lines = replies(home / "events.txt", 2);
  ASSERT_EQ(lines.size(), 2u) << readFile(home / "events.txt");
  const json arranged = lines[1]["event"];
  EXPECT_EQ(arranged.value("what", ""), "arrange") << arranged.dump();
  EXPECT_FALSE(arranged.value("workspace", "").empty()) << arranged.dump();
  EXPECT_EQ(arranged["actor"], (json{{"kind", "user"}})) << arranged.dump();
}

// A click on the overview's empty space closes it, keeps the move made in
// it and gives the keys back to the pane that had them, not to the one
// selected last.
TEST_F(WorkspaceDisplay, AClickOnTheOverviewsEmptySpaceKeepsItsMoveAndGivesTheKeysBack) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoColumns(window);
  ASSERT_TRUE(waitFor([&] { return columns() == Columns{{first}, {second}}; })) << savedSessionIn(home).dump();

  ASSERT_NO_FATAL_FAILURE(openOverview(window));
  x.key(XK_space, false);
  for (int step = 0; step < 3; ++step) x.key(XK_Left, false);
  x.key(XK_space, false);
  // The selection goes on to the first terminal's tile, now on the right.
  x.key(XK_Right, false);
  const XServer::Size size = x.sizeOf(window);
  x.click(window, size.width - 30, size.height / 3);
  ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the click left the overview open";
  EXPECT_TRUE(waitFor([&] { return columns() == Columns{{second}, {first}}; })) << savedSessionIn(home).dump();
  EXPECT_EQ(focusedTerminal(window), second);
}

// Moved by the keys into the first workspace, the second one's only pane
// leaves its workspace empty, which goes; the pane keeps the keys, above
// the first one's pane in its column.
TEST_F(WorkspaceDisplay, APaneMovedByKeysIntoAnotherWorkspaceKeepsTheKeysAndItsEmptiedWorkspaceGoes) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoWorkspaces(window);
  // The terminals of each saved workspace, column by column, top down.
  const auto saved = [&] {
    std::vector<std::vector<std::string>> workspaces;
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups")) return workspaces;
    for (const json& workspace : session["groups"][0]["workspaces"]) {
      workspaces.emplace_back();
      for (const json& column : workspace["canvas"].value("columns", json::array()))
        topDown(column.value("layout", json::object()), workspaces.back());
    }
    return workspaces;
  };
  using Layout = std::vector<std::vector<std::string>>;
  ASSERT_TRUE(waitFor([&] { return saved() == Layout{{first}, {second}}; })) << savedSessionIn(home).dump();

  // From its own column, past the gaps of both workspaces, to the place
  // above the first workspace's pane.
  ASSERT_NO_FATAL_FAILURE(moveInTheOverview(window, 3));
  EXPECT_TRUE(waitFor([&] { return saved() == Layout{{second, first}}; })) << savedSessionIn(home).dump();
  EXPECT_EQ(focusedTerminal(window), second);
}

// A terminal launched beside another while the overview is open stays
// when the overview closes applying a move made in it.
TEST_F(WorkspaceDisplay, ATerminalLaunchedWhileTheOverviewIsOpenStaysWhenAMoveMadeThereIsApplied) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [first, second] = twoColumns(window);
  const auto all = [&] {
    std::multiset<std::string> ids;
    for (const auto& column : columns())
      for (const std::string& id : column) ids.insert(id);
    return ids;
  };
  ASSERT_TRUE(waitFor([&] { return all() == std::multiset{first, second}; })) << savedSessionIn(home).dump();
  // Sent from the second terminal once the overview is open, by a program
  // of the prompt's, which has to ask.
  x.type(
      "until [ -e $HOME/go ]; do sleep 0.1; done; gdbus call --session --timeout 60 --dest dev.orvane.Orvane "
      "--object-path /dev/orvane/Orvane/AppleEvents --method dev.orvane.Orvane.AppleEvents.Send Orvn OpTr "
      "\"{'argv': <['sh', '-c', 'echo \\$ORVANE_TERMINAL_ID >\\$HOME/beside.txt; exec cat']>}\" >$HOME/reply.txt\n");

  ASSERT_NO_FATAL_FAILURE(openOverview(window));
  std::ofstream(home / "go").flush();
  // Buttons from the left: Never, Once, Until It Exits.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked";
  clickButton(app.pid(), *question, 1, 3);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "beside.txt").find('\n') != std::string::npos; }))
      << "the launched terminal did not run its command: " << readFile(home / "reply.txt");
  std::multiset<std::string> three;
  ASSERT_TRUE(waitFor([&] { return (three = all()).size() == 3; }, 20s)) << savedSessionIn(home).dump();
  ASSERT_TRUE(overviewShows(window)) << "the launch closed the overview";
  const Columns before = columns();
  // The second terminal's pane, picked up, goes to the gap before the
  // first column.
  x.key(XK_space, false);
  for (int step = 0; step < 3; ++step) x.key(XK_Left, false);
  x.key(XK_space, false);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  EXPECT_TRUE(waitFor([&] { return columns().size() == 3 && columns() != before; }, 20s))
      << "the move was not applied: " << savedSessionIn(home).dump();
  EXPECT_EQ(all(), three) << savedSessionIn(home).dump();
  ASSERT_FALSE(columns().empty());
  EXPECT_EQ(columns()[0], std::vector{second}) << savedSessionIn(home).dump();
}

// A pane picked up in the overview and stepped onto the place above the
// pane of the other column shows a bar in the accent there, where it
// would land; Escape puts it back and takes the bar away, the overview
// staying open.
TEST_F(WorkspaceDisplay, APickedUpPaneShowsABarWhereItWouldLandUntilEscapePutsItBack) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  redAndGreenColumns(window);
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(openOverview(window));
  const HueBox red = hueBox(window, Hue::red);
  ASSERT_GT(red.count, 100u) << "no red tile";
  // The pixels of the accent in the band just above the red tile, where
  // the bar of the place above its pane lies: the tile's frame stands 6
  // points outside its picture, the bar 1 to 5 points above the frame, the
  // workspace's outline above that.
  const auto barAboveRed = [&] {
    const int width = red.right - red.left + 1;
    const std::vector<unsigned long> band = x.pixels(window, red.left, red.top - 11, width, 6);
    return std::count_if(band.begin(), band.end(), [](unsigned long p) {
      const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
      return b > r + 80 && b > g + 30;
    });
  };
  const long without = barAboveRed();
  // The green pane, first and only in the second column: Left to the gap
  // before it, Left again to the first column's first place, above red.
  x.key(XK_space, false);
  x.key(XK_Left, false);
  x.key(XK_Left, false);
  const long wide = red.right - red.left;
  EXPECT_TRUE(waitFor([&] { return barAboveRed() > without + wide * 2; }, 20s))
      << barAboveRed() << " accent pixels above red, " << without << " before";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return barAboveRed() <= without; }, 20s)) << barAboveRed() << " accent pixels above red";
  EXPECT_TRUE(overviewShows(window)) << "Escape during a pick closed the overview";
}

// A pane picked up in the overview whose terminal ends meanwhile is put
// down with it: the overview is back to choosing, so Escape closes it, and
// the pane left takes the keys.
TEST_F(WorkspaceDisplay, APickedUpPaneWhoseTerminalEndsLeavesTheOverviewChoosing) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = twoColumns(window).first;
  fs::remove(home / "go");
  x.type("until [ -e \"$HOME/go\" ]; do sleep 0.1; done; exit\n");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
  // The focused pane is the one selected, and picked up.
  x.key(XK_space, false);
  const auto columns = [&] {
    const json session = savedSessionIn(home);
    return session.is_object() && session.contains("groups")
               ? session["groups"][0]["workspaces"][0]["canvas"].value("columns", json::array()).size()
               : size_t(0);
  };
  ASSERT_TRUE(waitFor([&] { return columns() == 2; })) << savedSessionIn(home).dump();
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return columns() == 1; }, 20s)) << savedSessionIn(home).dump();
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "Escape only put the pane back";
  EXPECT_EQ(focusedTerminal(window), first);
}

// In the overview the pointer chooses too: the tile under it shows the
// selection, and leaving it for the space around takes the selection away.
TEST_F(WorkspaceDisplay, TheTileUnderThePointerInTheOverviewIsSelected) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  focusedTerminal(window);
  const XServer::Size size = x.sizeOf(window);
  x.pointerAt(window, size.width / 2, 4);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  ASSERT_TRUE(waitFor([&] { return overviewShows(window); }, 20s)) << "the overview did not open";
  const size_t unselected = settledAccentPixels(window);
  x.pointerAt(window, size.width / 2, size.height / 2 - 40);
  x.pointerAt(window, size.width / 2, size.height / 2);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window) > unselected + 300; }, 20s))
      << unselected << " accent pixels before, " << accentPixels(window) << " over the tile";
  x.pointerAt(window, size.width / 2, 4);
  EXPECT_TRUE(waitFor([&] { return accentPixels(window) <= unselected; }, 20s))
      << unselected << " accent pixels before, " << accentPixels(window) << " after leaving the tile";
}

// The pointer arranges the overview too: a tile dragged onto the lower
// half of another stacks its pane below that one, and choosing closes the
// overview keeping it; Escape during a drag closes it throwing the drag
// away; a tile whose terminal ends while it is dragged goes with it, and
// the release moves nothing.
TEST_F(WorkspaceDisplay, ATileDraggedInTheOverviewStacksItsPaneUnlessEscapedOrGone) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto [red, green] = redAndGreenColumns(window);
  ASSERT_FALSE(HasFailure());
  const auto box = [&](Hue hue) { return hueBox(window, hue); };
  constexpr Hue kRed = Hue::red, kGreen = Hue::green;
  const auto open = [&] { ASSERT_NO_FATAL_FAILURE(openOverview(window)); };
  const auto dragGreenTo = [&](int tx, int ty) { ASSERT_NO_FATAL_FAILURE(dragTileTo(window, kGreen, tx, ty)); };

  // Onto the lower half of the red tile, then chosen with Return.
  ASSERT_NO_FATAL_FAILURE(open());
  const auto target = box(kRed);
  ASSERT_GT(target.count, 100u) << "no red tile";
  ASSERT_NO_FATAL_FAILURE(dragGreenTo((target.left + target.right) / 2, target.top + (target.bottom - target.top) * 3 / 4));
  x.button(1, false);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  EXPECT_TRUE(waitFor([&] { return columns() == Columns{{red, green}}; })) << savedSessionIn(home).dump();

  // Dragged beside the red pane, Escape before the release: the overview
  // closes and the panes stay stacked.
  ASSERT_NO_FATAL_FAILURE(open());
  const auto stacked = box(kRed);
  ASSERT_NO_FATAL_FAILURE(dragGreenTo(stacked.left - 4, (stacked.top + stacked.bottom) / 2));
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "Escape during a drag left the overview open";
  x.button(1, false);
  ASSERT_TRUE(x.settle(window));
  const auto redPane = box(kRed), greenPane = box(kGreen);
  EXPECT_LT(std::abs(redPane.left - greenPane.left), 4) << "the panes no longer share a column";
  EXPECT_GT(greenPane.top, redPane.bottom) << "green no longer stands below red";

  // The green terminal ends while its tile is dragged: the release over
  // the red tile moves nothing, and the overview still chooses.
  ASSERT_NO_FATAL_FAILURE(open());
  const auto above = box(kRed);
  const size_t greenTile = box(kGreen).count;
  ASSERT_NO_FATAL_FAILURE(dragGreenTo((above.left + above.right) / 2, above.top + 4));
  std::ofstream(home / "green.go");
  EXPECT_TRUE(waitFor([&] { return columns() == Columns{{red}}; }, 20s)) << savedSessionIn(home).dump();
  // The pane's badge, in the same green, is all that may stay of it.
  EXPECT_TRUE(waitFor([&] { return box(kGreen).count < greenTile / 10; }, 20s)) << "the ended pane's tile stays";
  x.pointerAt(window, (above.left + above.right) / 2, above.bottom - 4);
  x.button(1, false);
  EXPECT_TRUE(overviewShows(window)) << "the release closed the overview";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  EXPECT_EQ(columns(), Columns{{red}});
}

// The gap between two stacked tiles in the overview says it resizes them;
// dragged down, the upper picture grows with it, and kept with Return it
// gives the upper pane more of the column.
TEST_F(WorkspaceDisplay, TheGapBetweenStackedTilesDraggedDownGivesTheUpperPaneMoreOfItsColumn) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  paint(window, "red", "220;30;30");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  paint(window, "green", "30;200;30");
  ASSERT_FALSE(HasFailure());
  const auto ratio = [&] {
    const json session = savedSessionIn(home);
    if (!session.is_object() || !session.contains("groups")) return -1.0;
    const json columns = session["groups"][0]["workspaces"][0]["canvas"].value("columns", json::array());
    if (columns.size() != 1) return -1.0;
    const json layout = columns[0].value("layout", json::object());
    return layout.contains("split") ? layout["split"].value("ratio", -1.0) : -1.0;
  };
  double before = -1;
  ASSERT_TRUE(waitFor([&] { return (before = ratio()) > 0; })) << savedSessionIn(home).dump();

  ASSERT_NO_FATAL_FAILURE(openOverview(window));
  const HueBox upper = hueBox(window, Hue::red), lower = hueBox(window, Hue::green);
  ASSERT_GT(upper.count, 100u) << "no red tile";
  ASSERT_GT(lower.count, 100u) << "no green tile";
  // Each tile's badge shows the pane's icon in green, so the green tile
  // is known by where it ends.
  ASSERT_GT(lower.bottom, upper.bottom + 50) << "the tiles are not stacked";
  const int across = upper.midX();
  int gap = -1;
  for (int down = upper.bottom - 6; down <= upper.bottom + 40 && gap < 0; ++down) {
    x.pointerAt(window, across, down);
    if (pointerShape(x) == "row-resize") gap = down;
  }
  ASSERT_GT(gap, 0) << "no resizing pointer below the red tile's " << upper.bottom;

  x.button(1, true);
  for (int step = 1; step <= 8; ++step) x.pointerAt(window, across, gap + 5 * step);
  EXPECT_TRUE(waitFor([&] { return hueBox(window, Hue::red).bottom > upper.bottom + 10; }))
      << "the red picture did not follow the gap: " << hueBox(window, Hue::red).bottom << " against "
      << upper.bottom;
  x.button(1, false);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  double after = before;
  EXPECT_TRUE(waitFor([&] { return (after = ratio()) > before + 0.05; }, 20s))
      << "from " << before << ": " << savedSessionIn(home).dump();
  EXPECT_LT(after, 0.99);
}

// The tile a dragged tile is held over may go while the pointer rests:
// the marker follows what stands under the pointer then, and the release
// drops there. Red stands above yellow, green beside them; green is held
// over red's lower half, and red ends.
TEST_F(WorkspaceDisplay, ATileHeldOverATileThatEndsDropsOntoWhatIsUnderThePointerThen) {
  preferLessMotion();
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string red = paint(window, "red", "220;30;30");
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return columns().size() == 1 && columns()[0].size() == 2; }))
      << savedSessionIn(home).dump();
  const std::string yellow = paint(window, "yellow", "210;200;30");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return columns().size() == 2; })) << savedSessionIn(home).dump();
  const std::string green = paint(window, "green", "30;200;30");
  ASSERT_EQ(columns(), (Columns{{red, yellow}, {green}}));

  ASSERT_NO_FATAL_FAILURE(openOverview(window));
  const HueBox target = hueBox(window, Hue::red);
  ASSERT_GT(target.count, 100u) << "no red tile";
  ASSERT_NO_FATAL_FAILURE(
      dragTileTo(window, Hue::green, target.midX(), target.top + (target.bottom - target.top) * 3 / 4));
  std::ofstream(home / "red.go");
  ASSERT_TRUE(waitFor([&] { return columns() == Columns{{yellow}, {green}}; }, 20s)) << savedSessionIn(home).dump();
  ASSERT_TRUE(waitFor([&] { return hueBox(window, Hue::red).count < target.count / 10; }, 20s))
      << "the ended pane's tile stays";
  ASSERT_TRUE(x.settle(window));
  x.button(1, false);
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !overviewShows(window); }, 20s)) << "the overview stays";
  const auto stackedWithYellow = [&] {
    const Columns now = columns();
    return now.size() == 1 && std::set<std::string>(now[0].begin(), now[0].end()) == std::set{yellow, green};
  };
  EXPECT_TRUE(waitFor(stackedWithYellow, 20s))
      << "the release did not drop onto yellow's tile: " << savedSessionIn(home).dump();
}

}  // namespace
}  // namespace orvane::testing
