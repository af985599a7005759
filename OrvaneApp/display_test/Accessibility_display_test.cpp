// What a screen reader finds in the running application: a client on the
// session's accessibility bus (AT-SPI, through Debian's pyatspi) reads the
// tree of the terminal window, a pane's text and selection and what it
// announces of new output and of a selection as they come, the strips
// that show and hide the navigation bar, the go-to switcher's rows as a
// query is typed, the Edit menu's Undo Close item naming what it reopens,
// the chords the terminal's own menu and the find bar's buttons show, the
// find bar as one named group and its count of the matches as its keys and
// buttons move through them, a question's buttons listed once, the
// alerts a link that could run code or is refused brings up, the
// overview's panes and the navigator's columns as elements a press goes
// to and the columns as sliders it steps wider and narrower, the workspaces sidebar's rows folded and unfolded all at once from
// the command palette, and presses buttons of
// the settings window, whose page shown and highlighted search result it
// hears as selected, with no node of its pages named after its class;
// names that hold controls or direction overrides read without them;
// and why an ended command's terminal stays.
#include <glib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class AccessibilityDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    if (run("/usr/bin/python3 -c 'import pyatspi'").second != 0) GTEST_SKIP() << "needs python3-pyatspi";
    // The bus launcher started from here keeps the status the client sets
    // in memory, not in the user's settings.
    run("dbus-update-activation-environment GSETTINGS_BACKEND=memory");
  }
  // Whatever the launcher keeps it in, nobody listens after the test.
  void TearDown() override {
    run("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
        "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>'");
    OrvaneDisplay::TearDown();
  }

  // GTK's bridge to AT-SPI, whatever the test's own environment chose.
  inline static const std::map<std::string, std::string> kOnTheBus{{"GTK_A11Y", "atspi"}};

  // Output and exit status of a command.
  static std::pair<std::string, int> run(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {"", -1};
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }
  static std::pair<std::string, int> client(const std::string& arguments) {
    return run("/usr/bin/python3 '" + client().string() + "' " + arguments);
  }
  static fs::path client() { return ORVANE_ATSPI_CLIENT; }
  // Presses the accessible that "PID ROLE NAME" names, asking again while
  // it is not there or the bus fails before anything was pressed; the
  // client's last status.
  static int pressed(const std::string& arguments) {
    int status = 1;
    waitFor([&] { return (status = client("press " + arguments).second) != 1; });
    return status;
  }

  // Opens the find bar and types `text` into it; once the bar counts
  // `count`.
  void findInBar(const App& app, const std::string& text, const std::string& count) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_f);
    treeWith(app, {"push button\tClose find bar"});
    x.type(text);
    treeWith(app, {"label\t" + count});
  }

  // The find bar counting "needle" in three lines a script prints, then
  // does `before` and waits; the count once the script does `then`.
  void expectFindCountAfter(const std::string& before, const std::string& then, const std::string& count) {
    App app(home, kOnTheBus);
    ASSERT_NE(start(app), 0u);
    std::ofstream(home / "then.sh") << "clear\nprintf 'nee%sdle\\n' '' '' ''\n" << before << "\n"
                                    << "until [ -e \"$HOME/go\" ]; do sleep 0.1; done\n" << then << "\n";
    x.type("bash $HOME/then.sh\n");
    findInBar(app, "needle", "3 matches");
    std::ofstream(home / "go");
    treeWith(app, {"label\t" + count});
  }

  // Waits, serving `other`'s clipboard meanwhile, for the question titled
  // `title` with the label `detail`, then presses its button whose name
  // begins with `button`.
  void answerQuestion(OtherProgram& other, const App& app, const std::string& title, const std::string& detail,
                      const std::string& button) {
    const std::string pid = std::to_string(app.pid());
    std::string tree;
    EXPECT_TRUE(other.pumpUntil([&] {
      tree = client("tree " + pid).first;
      return has(tree, "dialog\t" + title) && has(tree, "label\t" + detail);
    }, 60s)) << "the tree read:\n" << tree;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(tree, found, std::regex("\tpush button\t(" + button + "[^\t]*)\t"))) << tree;
    ASSERT_EQ(pressed(pid + " 'push button' '" + found[1].str() + "'"), 0);
  }

  // The application's tree as the client prints it (depth, role, name and
  // description a line), asked again until every wanted line is in it.
  std::string treeWith(const App& app, const std::vector<std::string>& wanted) {
    std::string tree;
    const bool found = waitFor([&] {
      tree = client("tree " + std::to_string(app.pid())).first;
      return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) { return has(tree, w); });
    });
    EXPECT_TRUE(found) << "the tree read:\n" << tree;
    return tree;
  }

  // Whether a line has the role and the name (and the description, when
  // given) of `wanted`, written as "role\tname[\tdescription]".
  static bool has(const std::string& tree, const std::string& wanted) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
      const std::string rest = line.substr(line.find('\t') + 1);
      if (rest == wanted || rest.starts_with(wanted + "\t")) return true;
    }
    return false;
  }

  // Whether a tree holds no escape, DEL, C1 control or direction override.
  static bool withoutControls(const std::string& tree) {
    for (const char* raw : {"\x1b", "\x7f", "\xc2\x9b", "\u202e"})
      if (tree.find(raw) != std::string::npos) return false;
    return true;
  }

  static int depthOf(const std::string& tree, const std::string& wanted) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
      const std::string rest = line.substr(line.find('\t') + 1);
      if (rest == wanted || rest.starts_with(wanted + "\t")) return std::stoi(line);
    }
    return -1;
  }

  // Opens the settings window with its keys, then its page through the
  // bus; the tree read before the press.
  std::string openSettingsPage(const App& app, const std::string& page) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    // Shown before it holds the keys: keys typed in between would reach the
    // terminal's window.
    EXPECT_TRUE(waitFor([&] {
      const std::optional<::Window> settings = x.windowTitled(app.pid(), "Settings");
      return settings && x.focusIsIn(*settings);
    }));
    const std::string tree = treeWith(app, {"push button\t" + page});
    EXPECT_EQ(pressed(std::to_string(app.pid()) + " 'push button' '" + page + "'"), 0);
    return tree;
  }

  // New windows show the full sidebar: {"sidebar":{"visible":true,"width":260,"style":"full"}}.
  void presetFullSidebar() {
    presetDefault(home, "lastWindowPreferences",
                  R"({"data": "eyJzaWRlYmFyIjp7InZpc2libGUiOnRydWUsIndpZHRoIjoyNjAsInN0eWxlIjoiZnVsbCJ9fQ=="})");
  }

  // The pane's title follows its shell's folder.
  void enter(const std::string& folder) {
    fs::create_directories(home / folder);
    x.type("cd ~/" + folder + "\n");
  }
  // The slider of the column the shell's folder "first" names, once the
  // bus lists it.
  std::string firstColumnSlider(const App& app) {
    enter("first");
    treeWith(app, {"slider\t~/first"});
    return std::to_string(app.pid()) + " slider '~/first'";
  }
  // A slider's value, rounded; -1 while the bus does not answer.
  static long sliderValue(const std::string& slider) {
    const auto [out, status] = client("value " + slider);
    return status == 0 && !out.empty() ? std::lround(std::stod(out)) : -1L;
  }
  std::string listenWhile(const std::string& arguments, const std::function<void()>& act);
};

TEST_F(AccessibilityDisplay, TheWindowItsPanesAndTheNavigatorAreListedWithTheirRolesNamesAndText) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("first");
  x.type("echo read-by-screen-readers\n");
  // What the pane shows, with the caret after the new prompt, past the
  // echoed line.
  std::string text;
  EXPECT_TRUE(waitFor([&] {
    const auto [out, status] = client("text " + std::to_string(app.pid()) + " text '~/first'");
    if (status != 0 || out.find('\n') == std::string::npos) return false;
    const long caret = std::stol(out);
    text = out.substr(out.find('\n') + 1);
    const size_t echoed = text.find("\nread-by-screen-readers");
    return echoed != std::string::npos && caret > long(echoed + 1);
  })) << text;
  // The terminal's selection is the text's selection.
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  std::string selected;
  EXPECT_TRUE(waitFor([&] {
    selected = client("selection " + std::to_string(app.pid()) + " text '~/first'").first;
    return selected.find("\nread-by-screen-readers\n") != std::string::npos;
  })) << selected;
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::string help = "Terminal output visible in this pane. Scroll the terminal to read earlier output.";
  treeWith(app, {"text\t~/first\t" + help});
  // The new pane has the focus: its title goes to it.
  enter("second");
  const std::string tree =
      treeWith(app, {"frame\tWorkspace 1", "text\t~/first\t" + help, "text\t~/second\t" + help,
                     "separator\tResize terminal divider", "panel\tNavigation bar", "slider\t~/second",
                     "panel\tWorkspaces"});
  // A screen reader names the application by its name, not its identifier.
  EXPECT_TRUE(tree.starts_with("0\tapplication\tOrvane\t")) << tree;
  // Each pane sits inside the window, below its panel.
  EXPECT_GT(depthOf(tree, "text\t~/second"), depthOf(tree, "frame\tWorkspace 1"));
  EXPECT_EQ(depthOf(tree, "text\t~/first"), depthOf(tree, "panel\t~/first") + 1);
  closeIdle(window);
}

// A screen reader reads the pane's text again as it changes: a clear takes
// the old output away from it, and what comes after is there.
TEST_F(AccessibilityDisplay, APanesTextFollowsOutputAndAClear) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("reads");
  // The pane is named by its title: its folder, or what a program calls it.
  const auto textHas = [&](const std::string& wanted, bool present, const std::string& pane = "~/reads") {
    std::string text;
    const bool found = waitFor([&] {
      const auto [out, status] = client("text " + std::to_string(app.pid()) + " text '" + pane + "'");
      if (status != 0) return false;
      text = out.substr(out.find('\n') + 1);
      return (text.find(wanted) != std::string::npos) == present;
    });
    EXPECT_TRUE(found) << (present ? "missing " : "still there: ") << wanted << "\nin:\n" << text;
  };
  // Words that only the output holds, not the lines typed.
  x.type("echo before-$((6 * 7))\n");
  textHas("before-42", true);
  // A line rewritten below letters of several bytes.
  std::ofstream(home / "rewrite.sh") << "printf '\\e[H\\e[2Jcaf\\303\\251 \\346\\227\\245-42\\nAAAA-42\\n'\n"
                                     << "until [ -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                     << "printf '\\e[2;1HBBBB'; read -rsn1\n";
  x.type("bash $HOME/rewrite.sh\n");
  textHas("caf\u00e9 \u65e5-42\nAAAA-42\n", true, "bash $HOME/rewrite.sh");
  std::ofstream(home / "go");
  textHas("caf\u00e9 \u65e5-42\nBBBB-42\n", true, "bash $HOME/rewrite.sh");
  x.type("q");
  x.type("clear; echo after-$((6 * 7))\n");
  textHas("after-42", true);
  textHas("before-42", false);
  // A full-screen program's screen, then the shell's again once it ends.
  std::ofstream(home / "full.sh") << "printf '\\e]2;full\\a\\e[?1049h\\e[Hfull-%s' $((6 * 7))\n"
                                  << "read -rsn1\nprintf '\\e[?1049l'\n";
  x.type("bash $HOME/full.sh\n");
  textHas("full-42", true, "full");
  textHas("after-42", false, "full");
  x.type("q");
  textHas("after-42", true);
  textHas("full-42", false);
  closeIdle(window);
}

// What a screen reader hears from the pane named `pane` while `act` runs,
// once it has read the pane and listens: the client's output, empty when
// the client failed.
std::string AccessibilityDisplay::listenWhile(const std::string& arguments, const std::function<void()>& act) {
  const fs::path listening = home / "listening";
  fs::remove(listening);
  FILE* reader = popen(("/usr/bin/python3 '" + client().string() + "' " + arguments + " '" + listening.string() +
                        "' 2>/dev/null")
                           .c_str(),
                       "r");
  if (reader == nullptr) return "";
  const bool ready = waitFor([&] { return fs::exists(listening); });
  EXPECT_TRUE(ready) << "the reader never listened";
  if (ready) act();
  std::string said;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, reader)) said.append(buffer, n);
  const int status = pclose(reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader heard nothing it waited for: " << said;
  return said;
}

// A screen reader that has read the pane hears the output that follows as
// it comes, without asking again, and only that, not the lines above it
// again, though they moved up; a selection made then is heard as a selection, not as the pane's
// text all over again.
TEST_F(AccessibilityDisplay, APanesNewOutputAndSelectionAreAnnouncedToAScreenReaderThatReadIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("heard");
  // A screen's worth of lines, the last of them still in sight.
  x.type("seq 1 200\n");
  const std::string pane = std::to_string(app.pid()) + " text '~/heard'";
  ASSERT_TRUE(waitFor([&] { return client("text " + pane).first.find("\n199\n200\n") != std::string::npos; }));
  const std::string heard = listenWhile("heard " + pane + " heard-42", [&] { x.type("echo heard-$((6 * 7))\n"); });
  EXPECT_NE(heard.find("heard-42"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("199 200"), std::string::npos) << heard;
  // Named by its folder again once the command has ended.
  treeWith(app, {"text\t~/heard"});
  EXPECT_EQ(listenWhile("selected " + pane, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_a); }), "selected\n");
}

// The strips along the terminal area's top and bottom edges, which draw
// nothing, are read by what a drag or a double click on them does to the
// navigation bar, and follow the bar as it is hidden.
TEST_F(AccessibilityDisplay, TheNavigationStripsSayWhatTheyDoToTheBar) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  treeWith(app, {"separator\tResize or hide navigation\tDrag up: line, then hide navigation",
                 "separator\tMove navigation here\tDrag up: move navigation here"});
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_b);
  treeWith(app, {"separator\tShow navigation\tDrag down: line, then labels \u00b7 Double-click: show navigation",
                 "separator\tShow navigation\tDrag up: line, then labels \u00b7 Double-click: show navigation"});
}

// The navigator's column tells a screen reader what in it needs the user:
// a task that waits for input, and before it a notification the program
// asked for.
TEST_F(AccessibilityDisplay, TheNavigatorsColumnSaysWhatInItNeedsTheUser) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("first");
  // The one column's, whatever the running program names it.
  const auto column = [&] {
    std::istringstream lines(client("tree " + std::to_string(app.pid())).first);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tslider\t") != std::string::npos) return line;
    return std::string();
  };
  treeWith(app, {"slider\t~/first"});
  EXPECT_EQ(column().find("agent"), std::string::npos) << column();
  // Reported while the script runs: a task's report ends with its command.
  std::ofstream(home / "job.sh") << "printf '\\e]7501;state=blocked:id=ask:app=agent\\a'\n"
                                    "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                    "printf '\\e]777;notify;Deploy;Needs a password\\a'\n"
                                    "exec sleep 600\n";
  x.type("bash ~/job.sh\n");
  EXPECT_TRUE(waitFor([&] { return column().find(". agent \u00b7 ask \u00b7 ") != std::string::npos; })) << column();
  std::ofstream(home / "go") << "";
  EXPECT_TRUE(waitFor([&] { return column().find(". Deploy \u00b7 Needs a password") != std::string::npos; }))
      << column();
}

// A navigator's column pressed through the bus gives its terminal the
// keys.
TEST_F(AccessibilityDisplay, ANavigatorsColumnPressedThroughTheBusGivesItsTerminalTheKeys) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("first");
  const std::string first = focusedShell();
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; })) << "no second column";
  enter("second");
  treeWith(app, {"slider\t~/first", "slider\t~/second"});
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " slider '~/first'"), 0);
  EXPECT_TRUE(waitFor([&] { return focusedShell() == first; })) << "the first column's terminal did not get the keys";
}

// A screen reader adjusts a navigator's column as the slider it is: the
// width it sets through the bus is the column's, and the terminal in it
// has fewer text columns.
TEST_F(AccessibilityDisplay, ANavigatorsColumnSetThroughTheBusTakesThatWidth) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string slider = firstColumnSlider(app);
  const auto width = [&] { return sliderValue(slider); };
  const long before = width();
  ASSERT_GT(before, 400) << "the column's width is not its slider's value";
  const auto textColumns = [&] {
    if (!runTyped("tput cols >$HOME/cols")) return -1;
    std::ifstream in(home / "cols");
    int n = -1;
    in >> n;
    return n;
  };
  const int wide = textColumns();
  ASSERT_GT(wide, 0);
  const long asked = before / 2;
  int status = 1;
  ASSERT_TRUE(waitFor([&] { return (status = client("set " + slider + " " + std::to_string(asked)).second) != 1; }));
  ASSERT_EQ(status, 0) << "the column's slider takes no value";
  EXPECT_TRUE(waitFor([&] { return width() == asked; })) << width();
  int narrow = 0;
  EXPECT_TRUE(waitFor([&] { return (narrow = textColumns()) > 0 && narrow < wide * 3 / 4; }))
      << wide << " text columns became " << narrow;
}

// A screen reader's increment and decrement widen and narrow a
// navigator's column by a step of ten points each.
TEST_F(AccessibilityDisplay, ANavigatorsColumnStepsByTenPointsAsAScreenReaderIncrementsAndDecrementsIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string slider = firstColumnSlider(app);
  const auto width = [&] { return sliderValue(slider); };
  long before = -1;
  ASSERT_TRUE(waitFor([&] { return (before = width()) > 400; })) << before;
  const auto act = [&](const std::string& action) {
    int status = 1;
    waitFor([&] { return (status = client("act " + slider + " " + action).second) != 1; });
    return status;
  };
  for (const auto& [action, change] : {std::pair{"increment", 10L}, {"decrement", -10L}, {"decrement", -10L}}) {
    const long from = width();
    ASSERT_EQ(act(action), 0) << "the column's slider offers no " << action;
    EXPECT_TRUE(waitFor([&] { return width() == from + change; })) << action << ": " << from << " became " << width();
  }
  EXPECT_EQ(width(), before - 10);
}

// A command that fails out of sight is told on its column, beside the
// column with the keys, until the user comes back to its terminal.
TEST_F(AccessibilityDisplay, AFailureOutOfSightIsToldOnItsColumnUntilTheUserComesBack) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("left");
  // The slider line of the column with the title.
  const auto column = [&](const std::string& title) {
    std::istringstream lines(client("tree " + std::to_string(app.pid())).first);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tslider\t" + title + "\t") != std::string::npos) return line;
    return std::string();
  };
  treeWith(app, {"slider\t~/left"});
  x.type("sleep 2; (exit 4)\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  enter("right");
  treeWith(app, {"slider\t~/right"});
  EXPECT_TRUE(waitFor([&] { return column("~/left").find(". sleep 2; (exit 4) \u00b7 Error") != std::string::npos; }))
      << column("~/left");
  EXPECT_EQ(column("~/right").find("Error"), std::string::npos) << column("~/right");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_Left);
  EXPECT_TRUE(waitFor([&] {
    const std::string left = column("~/left");
    return left.find("Active column") != std::string::npos && left.find("Error") == std::string::npos;
  })) << "the failure is still told once its terminal has the keys: " << column("~/left");
}

TEST_F(AccessibilityDisplay, TheGoToSwitcherListsAPaneByAWordOfItsTitleWhileTheQueryIsTyped) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("alpha-dir");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  enter("bravo-dir");
  treeWith(app, {"text\t~/alpha-dir", "text\t~/bravo-dir"});

  // The pane's row, by its title, program, folder and workspace, before
  // Return; the other pane's is gone.
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Go to").has_value(); }, 20s)) << "no switcher";
  x.type("alpha");
  const std::string tree = treeWith(app, {"list item\t~/alpha-dir, bash, ~/alpha-dir, Workspace 1"});
  EXPECT_EQ(tree.find("list item\t~/bravo-dir, "), std::string::npos) << tree;
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Go to").has_value(); }, 20s))
      << "the switcher stayed";
  x.focus(window);
  x.type("pwd >$HOME/where.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "where.txt") == (home / "alpha-dir").string() + "\n"; }))
      << readFile(home / "where.txt");
}

// The switcher's scope tabs are heard as one choice of several, the
// searched one checked; pressing one through the bus searches there and
// shows the token that says so.
TEST_F(AccessibilityDisplay, TheSwitchersScopeTabsAreRadioButtonsOfWhichTheSearchedOneIsChecked) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Go to").has_value(); }, 20s)) << "no switcher";
  // GTK reads a group of radio buttons as a grouping.
  treeWith(app, {"grouping\tSearch in", "radio button\tAll", "radio button\tPanes, prefix @",
                 "radio button\tWorkspaces, prefix #", "radio button\tCommands, prefix >"});
  const std::string pid = std::to_string(app.pid());
  const auto checked = [&](const std::string& tab) {
    const std::string states = client("states " + pid + " 'radio button' '" + tab + "'").first;
    return ("\n" + states).find("\nchecked\n") != std::string::npos;
  };
  EXPECT_TRUE(checked("All"));
  EXPECT_FALSE(checked("Panes, prefix @"));
  ASSERT_EQ(pressed(pid + " 'radio button' 'Panes, prefix @'"), 0);
  treeWith(app, {"push button\tSearching panes"});
  EXPECT_TRUE(waitFor([&] { return checked("Panes, prefix @") && !checked("All"); }));
}

TEST_F(AccessibilityDisplay, TheFullSidebarListsItsWorkspaceHeaderAndTerminalRows) {
  presetFullSidebar();
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  enter("first");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  enter("second");
  // A new workspace shows folded: its header alone.
  const std::string header = "label\tCurrent workspace: Workspace 1\t2 terminals";
  std::string tree = treeWith(app, {"table\tTerminals grouped by workspace", header,
                                    "push button\tExpand Workspace 1", "text\t~/second"});
  EXPECT_EQ(tree.find("bash · ~/"), std::string::npos) << tree;
  // The header's icons of its terminals are no images to a screen reader.
  EXPECT_FALSE(has(tree, "image")) << tree;

  // Unfolded through the bus, it lists one row per terminal, named by its
  // program and folder, then its pane's title; the focused one's is the
  // selected row.
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'Expand Workspace 1'"), 0);
  const std::string first = "label\tbash · ~/first, ~/first";
  const std::string second = "label\tbash · ~/second, ~/second";
  tree = treeWith(app, {"push button\tCollapse Workspace 1", header, first, second + "\t\tselected"});
  EXPECT_FALSE(has(tree, first + "\t\tselected")) << tree;
  const int table = depthOf(tree, "table\tTerminals grouped by workspace");
  EXPECT_EQ(depthOf(tree, header), table + 1);
  EXPECT_EQ(depthOf(tree, first), table + 1);
  EXPECT_EQ(depthOf(tree, second), table + 1);
  // Each terminal row holds its program's icon, an image.
  std::istringstream lines(tree);
  int images = 0;
  for (std::string line; std::getline(lines, line);)
    images += std::stoi(line) == table + 2 && line.substr(line.find('\t') + 1).starts_with("image\t");
  EXPECT_EQ(images, 2) << tree;
  closeIdle(window);
}

// Collapse All Workspaces and Expand All Workspaces, chosen in the command
// palette, fold and unfold every workspace of the window in the
// workspaces sidebar, as a screen reader reads its rows.
TEST_F(AccessibilityDisplay, CollapseAndExpandAllFoldEveryWorkspaceInTheSidebar) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  treeWith(app, {"push button\tWorkspace 2"});
  struct Step {
    const char* command;
    const char* state;
  };
  for (const Step& step : {Step{"expand all workspaces", "expanded"}, Step{"collapse all workspaces", "collapsed"}}) {
    x.focus(window);
    x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_p);
    treeWith(app, {"frame\tCommand Palette"});
    x.type(step.command);
    x.key(XK_Return, false);
    const std::string state = step.state;
    treeWith(app, {"push button\tWorkspace 1\t" + state, "push button\tWorkspace 2\tselected, " + state});
  }
}

TEST_F(AccessibilityDisplay, ASettingsButtonPressedThroughTheBusDoesItsWork) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Its page button shows the page, whose button opens a file chooser.
  const std::string tree = openSettingsPage(app, "General");
  // A window of the application, as its terminal windows are.
  EXPECT_TRUE(std::regex_search(tree, std::regex("\n1\tframe\tSettings\t"))) << tree;
  treeWith(app, {"push button\tExport Settings…"});
  const size_t shown = x.windowsOf(app.pid()).size();
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'Export Settings…'"), 0);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() > shown; }));
}

// The settings window's current page is heard as the selected one of the
// sidebar's pages, and so is the highlighted row of a search's results, as
// the arrow keys move the highlight.
TEST_F(AccessibilityDisplay, TheSettingsPageShownAndTheHighlightedResultAreHeardAsSelected) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openSettingsPage(app, "General");
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = client("tree " + std::to_string(app.pid())).first;
    return has(tree, "push button\tGeneral\t\tselected") && has(tree, "push button\tThemes") &&
           !has(tree, "push button\tThemes\t\tselected");
  })) << tree;

  // The rows named by their title and path ("Scrollback memory, Terminal › ..."), one highlighted.
  const auto highlighted = [&](const std::string& read) {
    std::vector<std::string> names;
    std::istringstream lines(read);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\tpush button\t") != std::string::npos && line.find(" \u203a ") != std::string::npos &&
          line.ends_with("\tselected"))
        names.push_back(line);
    return names;
  };
  x.chord({XK_Control_L}, XK_f);
  x.type("scroll");
  std::vector<std::string> first;
  ASSERT_TRUE(waitFor([&] { return (first = highlighted(tree = client("tree " + std::to_string(app.pid())).first)).size() == 1; }))
      << tree;
  x.key(XK_Down, false);
  std::vector<std::string> next;
  EXPECT_TRUE(waitFor([&] {
    next = highlighted(tree = client("tree " + std::to_string(app.pid())).first);
    return next.size() == 1 && next != first;
  })) << tree;
}

// The settings window opened again after it closed shows the page it
// closed on, not the first.
// Every page of the settings window names what a screen reader meets in
// it: the symbols of the sidebar's buttons, a check box's mark, a pop-up's
// arrow and a tile's picture are no nodes named after their classes, and
// the button that opens a combo box's list says what it does.
TEST_F(AccessibilityDisplay, NoSettingsPageShowsAScreenReaderANodeNamedAfterItsClass) {
  App app(home, kOnTheBus);
  ASSERT_NE(start(app), 0u);
  const std::string pid = std::to_string(app.pid());
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  for (const char* page : {"Themes", "Text & Cursor", "Window & Layout", "Navigation", "Terminal", "Notifications",
                           "Launchers", "Shortcuts", "AI Agents", "Automation", "General", "About Orvane"}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(pressed(pid + " 'push button' '" + page + "'"), 0);
    // The page's nodes may reach the bus after its button's selection.
    std::vector<std::string> wanted{std::string("push button\t") + page + "\t\tselected"};
    if (std::string(page) == "Text & Cursor") wanted.push_back("push button\tShow list");
    const std::string tree = treeWith(app, wanted);
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
      const size_t role = line.find('\t') + 1, name = line.find('\t', role) + 1;
      EXPECT_FALSE(line.compare(name, 3, "Gtk") == 0) << line;
    }
  }
}

TEST_F(AccessibilityDisplay, TheSettingsWindowOpensAgainOnThePageItClosedOn) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openSettingsPage(app, "General");
  treeWith(app, {"push button\tGeneral\t\tselected"});
  const std::optional<::Window> settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the settings window stayed";
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Settings").has_value(); }));
  const std::string tree = treeWith(app, {"push button\tGeneral\t\tselected", "push button\tThemes"});
  EXPECT_FALSE(has(tree, "push button\tThemes\t\tselected")) << tree;
}

// The text options' header tells a screen reader what a press does, and a
// press through the bus opens the block, whose header then says it closes.
TEST_F(AccessibilityDisplay, TheTextOptionsHeaderSaysWhetherAPressOpensOrClosesIt) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openSettingsPage(app, "Text & Cursor");
  std::string tree = treeWith(app, {"push button\tMore text options\tExpand"});
  EXPECT_FALSE(has(tree, "label\tRendering")) << tree;
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'More text options'"), 0);
  treeWith(app, {"push button\tMore text options\tCollapse", "label\tRendering"});
}

// What the desktop has no use for is not offered: it hides no application
// and has no front for all of one's windows; it maximises where macOS zooms.
TEST_F(AccessibilityDisplay, TheMenusOfferOnlyWhatThisDesktopDoes) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GE(titles.size(), 7u);
  x.click(window, titles[0], 11);
  std::string tree = treeWith(app, {"menu item\tQuit Orvane"});
  for (const char* gone : {"Hide Orvane", "Hide Others", "Show All", "Services"})
    EXPECT_EQ(tree.find(gone), std::string::npos) << gone << " in\n" << tree;
  x.key(XK_Escape, false);
  x.click(window, titles[6], 11);
  tree = treeWith(app, {"menu item\tMaximize"});
  for (const char* gone : {"Bring All to Front", "\tZoom"}) EXPECT_EQ(tree.find(gone), std::string::npos) << gone;
}

// The Edit menu names what Undo Close would reopen, the newest closed
// thing first, and goes back through them as they are reopened.
TEST_F(AccessibilityDisplay, TheUndoCloseItemNamesTheNewestClosedThing) {
  const auto column = [&](const char* id) {
    return std::string(R"({"width":500,"layout":{"terminal":{"directory":")") + home.string() +
           R"(","id":")" + id + R"("}}})";
  };
  const std::string session =
      R"({"version":2,"activeGroup":0,"groups":[{"selectedWorkspace":1,"workspaces":[)"
      R"({"focusedPane":0,"canvas":{"viewportX":0,"swipeToPan":false,"columns":[)" +
      column("0A1B2C3D-0000-4000-8000-0000000000A1") +
      R"(]}},{"title":"Logs","focusedPane":1,"canvas":{"viewportX":0,"swipeToPan":false,"columns":[)" +
      column("0A1B2C3D-0000-4000-8000-0000000000B1") + "," + column("0A1B2C3D-0000-4000-8000-0000000000B2") +
      "]}}]}]}";
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(session.data()), session.size());
  fs::create_directories(defaultsFile(home).parent_path());
  std::ofstream(defaultsFile(home)) << "{\"terminalSession\": {\"data\": \"" << encoded << "\"}}";
  g_free(encoded);

  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::vector<int> titles = x.menuTitles(window);
  ASSERT_GE(titles.size(), 3u);
  // The Edit menu opened and read, then closed with the keys back in the
  // terminal at its prompt.
  const auto undoItem = [&](const std::string& title) {
    const size_t shown = x.windowsOf(app.pid()).size();
    x.click(window, titles[2], 11);
    treeWith(app, {"menu item\t" + title});
    // Escape once the menu's own window shows and has taken the keys.
    EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() > shown && !x.keyboardFree(); }))
        << "no menu window: " << title;
    x.key(XK_Escape, false);
    // The keys reach the terminal once the menu has let go of them too.
    EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == shown && x.keyboardFree(); }))
        << "the menu stayed: " << title;
    x.focus(window);
    // A close asks while the application takes a command for running: the
    // next one waits until it has heard this command end.
    const fs::path ended = freshFolder();
    x.type("cd " + ended.string() + "\n");
    EXPECT_TRUE(commandEndedIn(ended)) << title << ": " << terminalList();
  };
  ASSERT_EQ(focusedShell(), "0a1b2c3d0000400080000000000000b2");
  undoItem("Undo Close");
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == "0a1b2c3d0000400080000000000000b1"; }))
      << "the pane stayed";
  undoItem("Undo Close Terminal");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == "0a1b2c3d0000400080000000000000a1"; }))
      << "the workspace stayed";
  undoItem("Undo Close Workspace \u201cLogs\u201d");
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == "0a1b2c3d0000400080000000000000b1"; }))
      << "the workspace did not come back";
  undoItem("Undo Close Terminal");
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return focusedShell() == "0a1b2c3d0000400080000000000000b2"; }))
      << "the pane did not come back";
  undoItem("Undo Close");
}

// The terminal's menu shows, beside an item, the chord the user gave its
// action, and the default chord where the user gave none.
TEST_F(AccessibilityDisplay, TheTerminalsMenuShowsTheUsersChordsBesideItsItems) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-view-as-table": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const XServer::Size size = x.sizeOf(window);
  x.click(window, size.width / 2, size.height / 2, 3);
  const std::string tree = treeWith(app, {"menu item\tView as Table\u2026", "menu item\tClose Terminal"});
  EXPECT_EQ(menuItemChord(tree, "View as Table\u2026"), "Ctrl+Alt+Y") << tree;
  EXPECT_EQ(menuItemChord(tree, "Set Title\u2026"), "Shift+Ctrl+I") << tree;
  EXPECT_EQ(menuItemChord(tree, "Copy Terminal ID"), "") << "an item without a chord";
}

// The find bar's buttons describe themselves with their chords, as their
// tool tips show them: the one the user gave Find Next, the default one of
// Find Previous.
TEST_F(AccessibilityDisplay, TheFindBarsButtonsNameTheirChords) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-find-next": {"array": [{"string": "ctrl+alt+y"}]}}})");
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  treeWith(app, {"push button\tNext match\tNext match (Ctrl+Alt+Y)",
                 "push button\tPrevious match\tPrevious match (Ctrl+Alt+Shift+G)",
                 "push button\tClose find bar\tClose find bar (Escape)"});
}

// The find bar is one group named for what it searches, its controls
// inside it, and a count that says nothing yet is no nameless label.
TEST_F(AccessibilityDisplay, TheFindBarIsAGroupNamedForWhatItSearches) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("clear; printf 'nee%sdle\\n' ''"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_f);
  std::string tree = treeWith(app, {"panel\tFind in terminal", "push button\tClose find bar"});
  const int group = depthOf(tree, "panel\tFind in terminal");
  for (const char* inside : {"entry\tFind in terminal", "push button\tPrevious match", "push button\tNext match",
                             "push button\tClose find bar"}) {
    EXPECT_EQ(depthOf(tree, inside), group + 1) << inside << " in\n" << tree;
  }
  EXPECT_EQ(tree.find("\tGtk"), std::string::npos) << tree;
  x.type("needle");
  tree = treeWith(app, {"label\t1 match"});
  EXPECT_EQ(depthOf(tree, "label\t1 match"), group + 1) << tree;
}

// A question lists each of its buttons once, though the desktop lays them
// out both in a row and in a column, and names nothing after its class.
TEST_F(AccessibilityDisplay, AQuestionListsEachOfItsButtonsOnce) {
  App app(home, kOnTheBus);
  ASSERT_NE(start(app), 0u);
  x.type("sleep 100\n");
  ASSERT_TRUE(commandStarted());
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  const std::string tree =
      treeWith(app, {"dialog\tClose terminal?", "push button\tCancel", "push button\tAllow"});
  const size_t asked = tree.find("\tdialog\tClose terminal?");
  ASSERT_NE(asked, std::string::npos) << tree;
  const std::string dialog = tree.substr(asked);
  for (const std::string button : {"\tpush button\tCancel\t", "\tpush button\tAllow\t"}) {
    const size_t first = dialog.find(button);
    EXPECT_EQ(dialog.find(button, first + 1), std::string::npos) << button << " twice in\n" << dialog;
  }
  for (const char* kit : {"\tGtk", "\tAdw"}) EXPECT_EQ(dialog.find(kit), std::string::npos) << dialog;
}

// The find bar counts what the search found, and once a match is chosen
// tells which of them it is.
TEST_F(AccessibilityDisplay, TheFindBarCountsTheMatchesAndTellsTheChosenOne) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Printed three times, never typed whole.
  ASSERT_TRUE(runTyped("clear; printf 'nee%sdle\\n' '' '' ''"));
  findInBar(app, "needle", "3 matches");
  x.key(XK_Return, false);
  treeWith(app, {"label\t1 of 3"});
}

// The find bar moves through the matches both ways, with Return and
// Shift+Return in its field and with its two arrow buttons; its close
// button puts it away and gives the keys back to the shell.
TEST_F(AccessibilityDisplay, TheFindBarsKeysAndButtonsMoveThroughTheMatchesBothWays) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("clear; printf 'nee%sdle\\n' '' '' ''"));
  findInBar(app, "needle", "3 matches");
  const std::string pid = std::to_string(app.pid());
  x.key(XK_Return, false);
  treeWith(app, {"label\t1 of 3"});
  x.key(XK_Return, false);
  treeWith(app, {"label\t2 of 3"});
  x.chord({XK_Shift_L}, XK_Return);
  treeWith(app, {"label\t1 of 3"});
  ASSERT_EQ(pressed(pid + " 'push button' 'Next match'"), 0);
  treeWith(app, {"label\t2 of 3"});
  ASSERT_EQ(pressed(pid + " 'push button' 'Previous match'"), 0);
  treeWith(app, {"label\t1 of 3"});
  ASSERT_EQ(pressed(pid + " 'push button' 'Close find bar'"), 0);
  EXPECT_TRUE(waitFor([&] { return !has(client("tree " + pid).first, "push button\tClose find bar"); }))
      << "the find bar stays";
  EXPECT_TRUE(runTyped("true")) << "the shell did not get the keys back";
}

// Escape pressed in the terminal closes its find bar, while Escape with
// Shift held is the program's and leaves the bar; closing the bar of a
// terminal the keys have left leaves the keys where they are.
TEST_F(AccessibilityDisplay, EscapeInTheTerminalClosesItsFindBarUnlessShiftIsHeld) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string pid = std::to_string(app.pid());
  const auto barShown = [&] { return has(client("tree " + pid).first, "push button\tClose find bar"); };
  const std::string first = focusedShell();
  x.type("clear; printf 'nee%sdle\\n' ''; read -rsn1 k; [ \"$k\" = $'\\e' ] && : >$HOME/escape\n");
  findInBar(app, "needle", "1 match");
  const XServer::Size size = x.sizeOf(window);
  x.click(window, size.width / 2, size.height / 2);
  x.chord({XK_Shift_L}, XK_Escape);
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "escape"); })) << "the program did not get Shift+Escape";
  EXPECT_TRUE(barShown()) << "Shift+Escape closed the find bar";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !barShown(); })) << "Escape left the find bar";
  // No Escape reached the shell, which would take the next key with it.
  EXPECT_TRUE(runTyped("true")) << "the shell got the Escape";

  findInBar(app, "needle", "1 match");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; })) << "no second terminal";
  ASSERT_EQ(pressed(pid + " 'push button' 'Close find bar'"), 0);
  EXPECT_TRUE(waitFor([&] { return !barShown(); })) << "the find bar stays";
  EXPECT_EQ(focusedShell(), second) << "the keys went back to the first terminal";
}

// The find bar counts, whatever their letter case, the matches far up in
// a long history and one split by a soft wrap, adds those printed while it
// is open, and steps from the first match back round to the last.
TEST_F(AccessibilityDisplay, TheFindBarCountsMatchesThroughTheHistoryAndThoseStillComing) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "many.sh")
      << "clear\nfor i in $(seq 1 3000); do\n"
         "  case $((i % 500)) in 0) echo \"NeEdLe $i\";; *) echo \"line $i\";; esac\ndone\n"
         "printf '%*s' $(( $(tput cols) - 3 )) ''; echo needle-wrapped\n"
         "until [ -e \"$HOME/go\" ]; do sleep 0.1; done; printf 'late needle\\n%.0s' 1 2\n";
  x.type("bash $HOME/many.sh\n");
  findInBar(app, "NEEDLE", "7 matches");
  std::ofstream(home / "go");
  treeWith(app, {"label\t9 matches"});
  x.key(XK_Return, false);
  treeWith(app, {"label\t1 of 9"});
  x.chord({XK_Shift_L}, XK_Return);
  treeWith(app, {"label\t9 of 9"});
}

// The find bar finds the oldest line of a long history, and the terminal
// can close while it is searched again: its find bar goes with it, and the
// terminal beside it takes the keys.
TEST_F(AccessibilityDisplay, ATerminalThatClosesWhileItsLongHistoryIsSearchedLeavesTheOneBesideIt) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--scrollback-limit=2000000000\"]"})");
  App app(home, kOnTheBus);
  ASSERT_NE(start(app), 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] {
    const std::string now = focusedShell();
    return !now.empty() && now != first;
  })) << "no second terminal";
  std::ofstream(home / "long.sh") << "seq -f 'line %g of a long history' 1 600000; : >\"$HOME/printed\"\n"
                                     "until [ -e \"$HOME/go\" ]; do sleep 0.05; done\n";
  x.type("bash $HOME/long.sh; exit\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }, 120s));
  // The oldest line is found, far up the history; a needle one letter
  // longer starts the search again, and the terminal closes meanwhile.
  findInBar(app, "line 1 of", "1 match");
  x.type("x");
  std::ofstream(home / "go");
  EXPECT_TRUE(waitFor([&] { return client("tree " + std::to_string(app.pid())).first.find("Close find bar") ==
                                   std::string::npos; }))
      << "the find bar stayed";
  EXPECT_EQ(focusedShell(), first);
  EXPECT_TRUE(alive(app.pid()));
}

// Matches in lines the history limit has trimmed leave the find bar's
// count, while the one printed after them is counted.
TEST_F(AccessibilityDisplay, MatchesTrimmedFromTheHistoryLeaveTheFindBarsCount) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--scrollback-limit=0\"]"})");
  expectFindCountAfter("", "seq -f 'line-%g' 20000; echo last needle", "1 match");
}

// A program that erases the history while the find bar is open takes the
// matches in it out of the count.
TEST_F(AccessibilityDisplay, MatchesInAHistoryAProgramErasesLeaveTheFindBarsCount) {
  expectFindCountAfter("seq 1 200", "printf '\\e[3J'", "0 matches");
}

// A terminal that changes size while the find bar is open is searched
// again from the start: the count stays, and the next match is the newest.
TEST_F(AccessibilityDisplay, TheFindBarSearchesAgainOnceTheTerminalChangesSize) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("clear; printf 'nee%sdle\\n' '' '' ''"));
  findInBar(app, "needle", "3 matches");
  x.chord({XK_Shift_L}, XK_Return);
  treeWith(app, {"label\t3 of 3"});
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, window, &attributes));
  XResizeWindow(x.display, window, attributes.width, attributes.height + 150);
  XSync(x.display, False);
  treeWith(app, {"label\t3 matches"});
  x.key(XK_Return, false);
  treeWith(app, {"label\t1 of 3"});
}

// A full-screen program that starts while the find bar is open has its
// own screen counted, and the shell's lines count again once it has ended.
TEST_F(AccessibilityDisplay, TheFindBarFollowsAFullScreenProgramThatStartsAndEndsWhileItIsOpen) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "full.sh") << "clear\nprintf 'nee%sdle\\n' '' '' ''\n"
                                     "until [ -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                     "printf '\\e[?1049h\\e[H'; printf 'nee%sdle\\n' '' ''\n"
                                     "until [ -e \"$HOME/end\" ]; do sleep 0.1; done; printf '\\e[?1049l'\n";
  x.type("bash $HOME/full.sh\n");
  findInBar(app, "needle", "3 matches");
  std::ofstream(home / "go");
  treeWith(app, {"label\t2 matches"});
  std::ofstream(home / "end");
  treeWith(app, {"label\t3 matches"});
}

// A needle pasted into the find bar finds what the terminal shows: wide
// letters drawn two cells wide, and a needle longer than a short one's
// room, wrapped over rows.
TEST_F(AccessibilityDisplay, TheFindBarFindsWideLettersAndALongNeedlePastedIntoIt) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::string longNeedle;
  for (int i = 0; i < 30; ++i) longNeedle += "segment-" + std::to_string(i) + " ";
  ASSERT_GT(longNeedle.size(), 256u);
  struct Case {
    std::string printed, needle, count;
  };
  const std::vector<Case> cases = {
      {"\\u65e5\\u672c\\u8a9e \\u65e5 \\u672c \\u65e5\\u672c", "\u65e5\u672c", "2 matches"},
      {longNeedle + "end", longNeedle, "1 match"},
  };
  const std::string pid = std::to_string(app.pid());
  for (const auto& [printed, needle, count] : cases) {
    SCOPED_TRACE(needle);
    std::ofstream(home / "print.txt") << "clear; printf '" << printed << "\\n'";
    ASSERT_TRUE(runTyped("bash $HOME/print.txt"));
    other.offer(needle);
    x.chord({XK_Control_L, XK_Shift_L}, XK_f);
    treeWith(app, {"push button\tClose find bar"});
    x.chord({XK_Control_L}, XK_v);
    EXPECT_TRUE(other.pumpUntil([&] { return has(client("tree " + pid).first, "label\t" + count); }))
        << client("tree " + pid).first;
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return !has(client("tree " + pid).first, "push button\tClose find bar"); }));
  }
}

// A full-screen program's screen is what the find bar searches while it
// runs; the shell's lines are searched again once it has ended.
TEST_F(AccessibilityDisplay, TheFindBarSearchesTheScreenThatShows) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("clear; printf 'nee%sdle\\n' '' '' ''"));
  x.type("printf '\\e[?1049h\\e[H'; printf 'nee%sdle\\n' '' ''; : >$HOME/shown; read -rsn1; printf '\\e[?1049l'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); }));
  findInBar(app, "needle", "2 matches");
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !has(client("tree " + std::to_string(app.pid())).first, "push button\tClose find bar"); }))
      << "the find bar stays";
  // A key for the program, which ends it.
  x.type("x");
  ASSERT_TRUE(runTyped("true"));
  findInBar(app, "needle", "3 matches");
}

// The link under the pointer, with Ctrl held, is shown at the foot of the
// pane; a screen reader hears that label say the link it shows, the new
// one once the pointer rests on another, and no label once Ctrl is let go.
TEST_F(AccessibilityDisplay, TheLinkTargetsLabelSaysTheLinkUnderThePointer) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> cells = measureCells(x, window);
  ASSERT_TRUE(cells) << "the cells could not be measured";
  // Both on row 8 (1-based), the second from column 41.
  x.type("clear; printf '\\e[8;1Hhttps://example.com/first\\e[8;41Hhttps://example.org/second\\n'\n");
  ASSERT_TRUE(settledTopText(x, window));
  const auto [firstX, firstY] = cells->at(2, 7);
  moveTo(x, firstX, firstY);
  holdKey(x, XK_Control_L, true);
  treeWith(app, {"label\tLink target\thttps://example.com/first"});
  const auto [secondX, secondY] = cells->at(42, 7);
  moveTo(x, secondX, secondY);
  treeWith(app, {"label\tLink target\thttps://example.org/second"});
  holdKey(x, XK_Control_L, false);
  std::string tree;
  EXPECT_TRUE(waitFor([&] {
    tree = client("tree " + std::to_string(app.pid())).first;
    return !has(tree, "label\tLink target");
  })) << "the label stayed:\n"
      << tree;
}

// A Ctrl-click on a file that could run code asks to show it in the file
// manager and never runs it; a link refused outright says why, and its
// alert copies the link as shown.
TEST_F(AccessibilityDisplay, ALinkThatCouldRunCodeIsNeverOpenedAndARefusedOneCanBeCopied) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  std::ofstream(home / "run.sh") << "#!/bin/sh\n: >\"$HOME/ran\"\n";
  fs::permissions(home / "run.sh", fs::perms::owner_all);
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> cells = measureCells(x, window);
  ASSERT_TRUE(cells) << "the cells could not be measured";
  // The script's path on row 8, a mail hyperlink with no address on row 9.
  x.type("clear; printf '\\e[8;1H%s\\e[9;1H\\e]8;;mailto:\\e\\\\mail me\\e]8;;\\e\\\\\\n' \"$HOME/run.sh\"; sleep 600\n");
  ASSERT_TRUE(settledTopText(x, window));
  const std::string pid = std::to_string(app.pid());
  const auto ctrlClick = [&](int row) {
    const auto [px, py] = cells->at(3, row);
    moveTo(x, px, py);
    holdKey(x, XK_Control_L, true);
    EXPECT_TRUE(waitFor([&] { return pointerShape(x) == "pointer"; })) << "no link on row " << row + 1;
    x.button(1, true);
    x.button(1, false);
    holdKey(x, XK_Control_L, false);
  };
  // Presses the alert's button named `title`.
  const auto press = [&](const std::string& title) {
    ASSERT_EQ(pressed(pid + " 'push button' '" + title + "'"), 0);
  };
  const auto gone = [&](const std::string& dialog) {
    return waitFor([&] { return !has(client("tree " + pid).first, "dialog\t" + dialog); });
  };

  ctrlClick(7);
  // Each button is read once, by its title alone.
  treeWith(app, {"dialog\tShow in Files?",
                 "label\tOpening this item could run code, so Orvane will not open it from a link.  " +
                     (home / "run.sh").string(),
                 "push button\tShow in Files", "push button\tCancel"});
  press("Cancel");
  EXPECT_TRUE(gone("Show in Files?")) << "the alert stayed";
  EXPECT_FALSE(fs::exists(home / "ran")) << "the script ran";
  // No window manager here gives the window the keys back.
  x.focus(window);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); }));

  ctrlClick(8);
  treeWith(app, {"dialog\tOrvane Blocked This Link", "label\tThe mail link has no address.  mailto:",
                 "push button\tOK", "push button\tCopy Link"});
  press("Copy Link");
  EXPECT_TRUE(gone("Orvane Blocked This Link")) << "the alert stayed";
  std::optional<std::string> copied;
  EXPECT_TRUE(waitFor([&] { return (copied = other.readText()) == "mailto:"; })) << copied.value_or("nothing");
  EXPECT_FALSE(fs::exists(home / "ran"));
}

// In the overview of all workspaces each pane is a button named after it
// and its workspace, beside the overview's own description, each
// workspace's name and its key hints; pressing a pane's button goes to
// that pane.
TEST_F(AccessibilityDisplay, TheOverviewListsEachPaneAsAButtonThatGoesThere) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; }))
      << "no second workspace";
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
  // Each tile is named by its pane's title, the shell's folder here.
  const std::string overview =
      "panel\tAll terminals. Click a terminal to focus it. Drag it to move it, or drag a gap to resize; "
      "Space picks up the selected one, the arrow keys choose where it goes and Space drops it; "
      "Ctrl+Shift+Alt and an arrow key resizes it. Changes apply when the overview closes. Escape "
      "closes it without them.";
  const std::string tree =
      treeWith(app, {overview, "push button\t~, Workspace 1", "push button\t~, Workspace 2",
                     "label\tClick: Go to a pane. Drag: Move a pane, or resize at a gap. Space: Pick up the selected "
                     "pane. Return: Apply and close. Esc: Close without changes"});
  // The workspaces' names below their tiles are the overview's labels.
  for (const std::string name : {"label\tWorkspace 1", "label\tWorkspace 2"})
    EXPECT_EQ(depthOf(tree, name), depthOf(tree, overview) + 1) << name << " in the tree:\n" << tree;
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' '~, Workspace 1'"), 0);
  // The press reaches the application in its own time: the keys wait
  // until the overview has gone, or its Return would choose a tile.
  ASSERT_TRUE(waitFor([&] {
    return client("tree " + std::to_string(app.pid())).first.find("\tAll terminals.") == std::string::npos;
  })) << "the overview stays";
  EXPECT_EQ(focusedShell(), first) << "the first workspace's terminal did not get the keys";
}

TEST_F(AccessibilityDisplay, TheAgentsPanesSkillButtonOpensItsPageOfTheHelpBook) {
  const fs::path opened = installNotingBrowser(home);
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openSettingsPage(app, "AI Agents");
  treeWith(app, {"push button\tAbout the orvane skill"});
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'About the orvane skill'"), 0);
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }, 20s)) << "no browser was started";
  const std::string page = readFile(opened);
  ASSERT_TRUE(page.ends_with("/share/orvane/Help/agents.html#agent-skills\n")) << page;
  EXPECT_NE(readFile(page.substr(0, page.find('#'))).find("id=\"agent-skills\""), std::string::npos) << page;
}

// The agents pane's copy button puts the installation prompt on the
// clipboard, where another program reads it, naming the installed skill
// folder, and the pane's note says it was copied; a rule switched off takes
// the note back, moves to the prompt's refusal, and is kept for the next
// start.
TEST_F(AccessibilityDisplay, TheAgentsPanesCopyButtonPutsThePromptWithTheChosenRulesOnTheClipboard) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openSettingsPage(app, "AI Agents");
  treeWith(app, {"push button\tCopy installation prompt", "check box\tShow pages and reports in a preview"});
  const std::string note = "Paste the prompt into your coding agent to install the orvane skill.";
  const auto noted = [&](bool copied) {
    const std::string tree = client("tree " + std::to_string(app.pid())).first;
    const bool plain = tree.find("\t" + note) != std::string::npos;
    const bool done = tree.find("\tCopied. " + note) != std::string::npos;
    return copied ? done && !plain : plain && !done;
  };
  ASSERT_TRUE(waitFor([&] { return noted(false); })) << client("tree " + std::to_string(app.pid())).first;
  const auto copied = [&](const std::string& wanted) {
    other.offer("before");
    EXPECT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'Copy installation prompt'"), 0);
    std::optional<std::string> text;
    EXPECT_TRUE(other.pumpUntil([&] { return (text = other.readText()) && text->find(wanted) != std::string::npos; }))
        << "the clipboard holds: " << text.value_or("nothing");
    return text.value_or("");
  };

  const std::string both = copied("Add these rule blocks");
  const std::string intro = "Install the bundled orvane skill as a personal skill for this agent";
  EXPECT_EQ(both.find(intro), 0u) << both;
  const std::string folder = "/share/orvane/Skills/orvane/\n";
  ASSERT_NE(both.find(folder), std::string::npos) << both;
  const size_t url = both.find("file://");
  ASSERT_NE(url, std::string::npos) << both;
  EXPECT_TRUE(fs::exists(fs::path(both.substr(url + 7, both.find('\n', url) - url - 7)) / "SKILL.md")) << both;
  EXPECT_NE(both.find("- `rules/file-links.md`: clickable file links in your responses\n"
                      "- `rules/preview.md`: showing pages"),
            std::string::npos)
      << both;
  EXPECT_EQ(both.find("The user does not want these"), std::string::npos) << both;
  EXPECT_TRUE(waitFor([&] { return noted(true); })) << client("tree " + std::to_string(app.pid())).first;

  const std::optional<::Window> settings = x.windowTitled(app.pid(), "Settings");
  ASSERT_TRUE(settings);
  std::istringstream box(
      client("extents " + std::to_string(app.pid()) + " 'check box' 'Show pages and reports in a preview'").first);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(box >> left >> top >> width >> height);
  x.click(*settings, left + height / 2, top + height / 2);
  EXPECT_TRUE(waitFor([&] { return noted(false); })) << client("tree " + std::to_string(app.pid())).first;
  const std::string one = copied("The user does not want these");
  EXPECT_NE(one.find("to your persistent instructions, so they apply in every session:\n"
                     "- `rules/file-links.md`: clickable file links in your responses\n\n"
                     "The user does not want these; remove them from your persistent instructions if they are "
                     "there, and add nothing:\n- `rules/preview.md`"),
            std::string::npos)
      << one;
  EXPECT_TRUE(waitFor([&] {
    const std::string stored = readFile(defaultsFile(home));
    const size_t key = stored.find("\"agentRuleWebPreview\"");
    return key != std::string::npos &&
           stored.substr(key, stored.find('}', key) - key).find("false") != std::string::npos;
  })) << readFile(defaultsFile(home));
}

// The cursor's shape and blinking, and a theme's appearance, are each a
// row of buttons that a screen reader finds by the setting's name, with
// the choices inside it named as they read.
TEST_F(AccessibilityDisplay, SegmentedChoicesAreNamedByTheirSetting) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const struct {
    const char* page;
    std::string wanted;
    std::vector<std::pair<std::string, std::string>> rows;
  } pages[] = {
      {"Text & Cursor", "push button\tHollow block", {{"Style", "Block"}, {"Blink", "Automatic"}}},
      {"Themes", "push button\tDark", {{"Theme appearance", "Follow System"}}},
  };
  for (const auto& page : pages) {
    openSettingsPage(app, page.page);
    const std::string tree = treeWith(app, {page.wanted});
    for (const auto& [name, first] : page.rows) {
      const std::regex row("\n(\\d+)\tpanel\t" + name + "\t[^\n]*\n(\\d+)\tpush button\t" + first + "\t");
      std::smatch found;
      EXPECT_TRUE(std::regex_search(tree, found, row) && std::stoi(found[2]) == std::stoi(found[1]) + 1)
          << name << " holds no choices in the tree:\n"
          << tree;
    }
  }
}

// The table viewer's grid is a table named and described for a screen
// reader, its column names are buttons and its cells are cells named by
// their row and column; pressing a column's name sorts by it, as a click
// on it does, and the name says so.
TEST_F(AccessibilityDisplay, TheTableViewerListsItsColumnsAndCellsAndAPressedColumnSortsIt) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-view-as-table": {"array": [{"string": "ctrl+alt+t"}]}}})");
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "sizes.txt") << "name size\ndelta 20\nalpha 100\ngamma 3\n";
  // The table alone on the screen while `read` holds the prompt back; the
  // terminal answers the cursor report once it has taken the table in.
  x.type("printf '\\033[H\\033[2J\\033[3J'; column -t ~/sizes.txt; stty -echo; printf '\\033[6n'; "
         "read -rs -d R; stty echo; echo shown >~/shown.txt; read\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "shown.txt") == "shown\n"; })) << "the table was not printed";
  x.chord({XK_Control_L, XK_Shift_L}, XK_a);
  x.chord({XK_Control_L, XK_Alt_L}, XK_t);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Selected Output \u2014 Table").has_value(); }, 20s));
  const std::string tree = treeWith(
      app, {"table\tSelected output table\tSelect cells with arrows or drag. Hold Shift to extend, Ctrl+Shift+A "
            "for all cells, Ctrl+Shift+C to copy.",
            "push button\tname", "push button\tsize", "table cell\tRow 1, name", "table cell\tRow 3, size"});
  EXPECT_EQ(depthOf(tree, "table cell\tRow 1, name"), depthOf(tree, "table\tSelected output table") + 1) << tree;
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' size"), 0);
  treeWith(app, {"push button\tsize, sorted ascending", "push button\tname"});
}

// The welcome window, as a screen reader finds it: its headings, the
// slide's demonstration named by the slide's text, its buttons and slide
// dots (the shown one selected), the checkbox and the play/pause button,
// each doing its work when pressed; on the share slide the site address is
// a link that the desktop's browser opens, pressed or clicked.
TEST_F(AccessibilityDisplay, TheWelcomeWindowsControlsAreNamedAndPressedThroughTheBus) {
  const fs::path opened = installNotingApplication(home, "x-scheme-handler/https");
  App app(home, AppOptions{.firstStart = true, .environment = kOnTheBus});
  ASSERT_GT(app.pid(), 0);
  std::optional<::Window> welcome;
  ASSERT_TRUE(waitFor([&] { return (welcome = x.windowTitled(app.pid(), "Welcome to Orvane")).has_value(); }));
  const std::string pid = std::to_string(app.pid());
  const std::string first = "push button\tSlide 1 of 10: Give your work room to spread out.";
  std::string tree = treeWith(
      app, {"heading\tWelcome to Orvane", "heading\tGive your work room to spread out.", first + "\t\tselected",
            "push button\tSlide 10 of 10: Share the love", "push button\tBack", "push button\tContinue",
            "check box\tDon\u2019t show this next time", "push button\tPause animation\tPause animation",
            "label\tAlways available in Help \u2192 Welcome to Orvane."});
  EXPECT_TRUE(std::regex_search(tree, std::regex("\timage\tAdd a terminal with [^\t]+ to extend your workspace")))
      << tree;
  EXPECT_EQ(client("states " + pid + " 'push button' Back").first.find("sensitive"), std::string::npos)
      << "Back is enabled on the first slide";

  ASSERT_EQ(pressed(pid + " 'push button' 'Pause animation'"), 0);
  treeWith(app, {"push button\tPlay animation\tPlay animation"});
  ASSERT_EQ(pressed(pid + " 'check box' 'Don\u2019t show this next time'"), 0);
  EXPECT_TRUE(waitFor([&] { return client("states " + pid + " 'check box' 'Don\u2019t show this next time'")
                                       .first.find("checked") != std::string::npos; }));
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("OrvaneWelcomeDontShowAgain") != std::string::npos; }))
      << "the preference was not stored";

  // The share slide: no play/pause, "Get Started", and the address a link.
  ASSERT_EQ(pressed(pid + " 'push button' 'Slide 10 of 10: Share the love'"), 0);
  tree = treeWith(app, {"push button\tSlide 10 of 10: Share the love\t\tselected", "push button\tGet Started",
                        "link\thttps://orvane.dev/"});
  EXPECT_FALSE(has(tree, first + "\t\tselected")) << tree;
  EXPECT_EQ(tree.find("animation"), std::string::npos) << tree;
  ASSERT_EQ(pressed(pid + " link https://orvane.dev/"), 0);
  ASSERT_TRUE(waitFor([&] { return readFile(opened) == "https://orvane.dev/\n"; }, 20s)) << "the link opened nothing";

  // A click on the address opens it too.
  fs::remove(opened);
  std::istringstream extents(client("extents " + pid + " link https://orvane.dev/").first);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(extents >> left >> top >> width >> height);
  x.click(*welcome, left + width / 2, top + height / 2);
  EXPECT_TRUE(waitFor([&] { return readFile(opened) == "https://orvane.dev/\n"; }, 20s)) << "the click opened nothing";
}

// The question before a paste that could run a command shows the text as
// it would arrive: its lines as lines, a carriage return as a mark, and a
// long text cut with its size. Cancel sends nothing of it.
TEST_F(AccessibilityDisplay, APastesQuestionShowsTheTextAsItWouldArriveAndCancelSendsNothing) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  // Without bracketed paste the shell would run a pasted line at once.
  std::ofstream(home / ".inputrc") << "set enable-bracketed-paste off\n";
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string pid = std::to_string(app.pid());
  // 25 characters before the hashes, 600 in the preview.
  other.offer("echo ran >$HOME/ran.txt\r\n" + std::string(700, '#'));
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText().has_value(); }));
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  // The reader writes the detail's line feed as a space; the other
  // program serves the clipboard while the question is awaited.
  ASSERT_NO_FATAL_FAILURE(answerQuestion(
      other, app, "Paste text that may run commands?",
      "The text contains a line break or an end-of-paste sequence, so the shell can run it as soon as it is "
      "pasted:  echo ran >$HOME/ran.txt\u21b5 " +
          std::string(575, '#') + "\u2026 (725 bytes)",
      "Cancel"));
  EXPECT_TRUE(waitFor([&] { return !has(client("tree " + pid).first, "dialog\tPaste text that may run commands?"); }))
      << "the question stayed";
  // No window manager here gives the window the keys back.
  x.focus(window);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); }));
  x.type(": >$HOME/after\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "after"); }));
  EXPECT_FALSE(fs::exists(home / "ran.txt")) << "the cancelled paste ran";
}

// A program's read of the clipboard asks first, naming what the clipboard
// holds that the program would read; allowed, the program gets the text.
TEST_F(AccessibilityDisplay, AProgramsReadOfTheClipboardAsksNamingWhatItWouldRead) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home, kOnTheBus);
  ASSERT_NE(start(app), 0u);
  other.offer("secret");
  ASSERT_TRUE(other.pumpUntil([&] { return other.readText().has_value(); }));
  // The answer ends in ESC and a backslash.
  x.type("printf '\\e]52;c;?\\a'; read -rs -d '\\' r; r=${r%?}; printf %s \"${r#*;*;}\" >$HOME/answer\n");
  ASSERT_NO_FATAL_FAILURE(answerQuestion(other, app, "Allow clipboard access?",
                                         "The terminal requested these clipboard representations: text/plain (6 bytes)",
                                         "Allow"));
  EXPECT_TRUE(other.pumpUntil([&] { return readFile(home / "answer") == "c2VjcmV0"; }, 20s))
      << "answer: " << readFile(home / "answer");
}

// A command run in its own window that ends stays on screen with the
// reason, read as a screen reader reads the terminal, until a key closes
// it: a command that ran a while ended, below the last line it printed
// without a line feed just before it exited; one that ended at once failed
// to start and its command line is shown as the shell that ran it was given
// it.
TEST_F(AccessibilityDisplay, AnEndedCommandsTerminalSaysWhyUntilAKeyClosesIt) {
  struct Case {
    std::string label;
    std::vector<std::string> arguments;
    std::vector<std::string> shown;
  };
  const std::string exited = "Process exited. Press any key to close the terminal.";
  const std::vector<Case> cases = {
      {"a command that ran a while",
       {"-e", "sh", "-c", "sleep 1; printf 'last words'; exit 3"},
       {"last words\n" + exited}},
      {"a command that ended at once",
       {"-e", "sh", "-c", "exit 7"},
       {"Plinket failed to launch the requested command:", "'exit 7'", "Runtime: ",
        "Press any key to close the window."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    App app(home, AppOptions{.environment = kOnTheBus, .arguments = c.arguments});
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    std::string text;
    EXPECT_TRUE(waitFor([&] {
      const std::string tree = client("tree " + std::to_string(app.pid())).first;
      std::smatch pane;
      if (!std::regex_search(tree, pane, std::regex("\n[0-9]+\ttext\t([^\t]*)\tTerminal output"))) return false;
      text = client("text " + std::to_string(app.pid()) + " text '" + pane[1].str() + "'").first;
      return std::all_of(c.shown.begin(), c.shown.end(),
                         [&](const std::string& line) { return text.find(line) != std::string::npos; });
    })) << text;
    x.focus(window);
    x.key(XK_a, false);
    EXPECT_EQ(app.waitForExit(), 0) << "a key did not close the terminal";
  }
}

// A folder named with a newline, an escape, a tab, DEL and a direction
// override, and a title a program sets with DEL, a C1 control and an
// override: the navigator's columns, the panes and the go-to switcher's
// rows name them without any of those, as the sidebar does, so no escape
// reaches a label and no override turns the words after it around.
TEST_F(AccessibilityDisplay, NamesWithControlsAndOverridesReachNoLabel) {
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::create_directories(home / "nl\nline\x1b[31mred\t\x7f\u202e" "abc");
  x.type("cd ~/nl*\n");
  const std::string folder = "~/nlline[31mredabc";
  // The split's shell starts where the first one is once it has said so.
  treeWith(app, {"slider\t" + folder});
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("printf '\\e]2;T\\x7f\\xc2\\x9b\\xe2\\x80\\xae" "cba\\a'; read\n");
  const std::vector<std::string> shown{"slider\t" + folder, "slider\tTcba", "text\t" + folder, "text\tTcba"};
  std::string tree = treeWith(app, shown);
  EXPECT_TRUE(withoutControls(tree)) << tree;

  x.chord({XK_Control_L, XK_Shift_L}, XK_p);
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Go to").has_value(); }, 20s)) << "no switcher";
  tree = treeWith(app, {"list item\t" + folder + ", bash, " + folder + ", Workspace 1",
                        "list item\tTcba, bash, " + folder + ", Workspace 1"});
  EXPECT_TRUE(withoutControls(tree)) << tree;
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Go to").has_value(); }, 20s));
}

// A notification a program asks for with DEL, a C1 control and a direction
// override in its title and body: the navigator's column and the sidebar's
// row tell of it without them.
TEST_F(AccessibilityDisplay, ANotificationWithControlsAndOverridesReachesNoLabel) {
  presetFullSidebar();
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "job.sh")
      << "printf '\\e]777;notify;De\\x7fp\\xc2\\x9blo\\xe2\\x80\\xaey;Ne\\x7feds a\\xc2\\x9b pass\\xe2\\x80\\xaeword\\a'\n"
         "exec sleep 600\n";
  x.type("bash ~/job.sh\n");
  const std::string column = "slider\tbash ~/job.sh\tActive column. Press to select; adjust to resize. Deploy \u00b7 "
                             "Needs a password";
  std::string tree = treeWith(app, {column});
  EXPECT_TRUE(withoutControls(tree)) << tree;
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'push button' 'Expand Workspace 1'"), 0);
  std::smatch row;
  EXPECT_TRUE(waitFor([&] {
    tree = client("tree " + std::to_string(app.pid())).first;
    return std::regex_search(tree, row, std::regex("\tpanel\t[^\t\n]*Notification: ([^\t\n]*)\t"));
  })) << tree;
  EXPECT_EQ(row[1].str(), "Deploy: Needs a password") << tree;
  EXPECT_TRUE(withoutControls(tree)) << tree;
}

// A launcher whose name, imported from a settings file, holds a newline, an
// escape and a direction override: the Terminal menu's Launchers submenu
// names it on one line, without them.
TEST_F(AccessibilityDisplay, ALaunchersOddNameIsOneLineInTheMenu) {
  presetDefault(home, "terminalLaunchers",
                R"({"array": [{"dictionary": {"name": {"string": "Deploy\n\u001b[31mprod\u202eX"},)"
                R"( "command": {"string": "true"}, "directory": {"string": ""}}}]})");
  App app(home, kOnTheBus);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::vector<int> titles;
  ASSERT_TRUE(waitFor([&] { return (titles = x.menuTitles(window)).size() >= 5; })) << titles.size();
  x.click(window, titles[4], 11);
  treeWith(app, {"menu item\tLaunchers"});
  ASSERT_EQ(pressed(std::to_string(app.pid()) + " 'menu item' 'Launchers'"), 0);
  const std::string tree = treeWith(app, {"menu item\tLauncher #1: Deploy [31mprodX", "menu item\tLauncher #2"});
  EXPECT_TRUE(withoutControls(tree)) << tree;
  x.key(XK_Escape, false);
}

}  // namespace
}  // namespace orvane::testing
