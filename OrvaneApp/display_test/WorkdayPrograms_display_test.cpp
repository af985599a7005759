// The programs a developer runs all day beside the editor, run for real in
// the terminal from a private home: python's prompt with its line editing,
// history search and interrupts, programs that flood the screen while the
// user types, scrolls back or resizes, git's log in its pager with the
// colours the user set, top, and a manual page under the pointer.
#include <optional>
#include <sstream>
#include <string>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ProgramScreen_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class WorkdayProgramsDisplay : public ProgramsDisplay {
 protected:
  // What a process has read and written in all, while it is blocked
  // waiting for input in select; none while it is busy.
  struct Io {
    long read = 0, wrote = 0;
  };
  static std::optional<Io> ioWhileWaiting(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const auto io = [&]() -> std::optional<Io> {
      std::istringstream fields(readFile(proc + "/io"));
      Io out;
      std::string name;
      if (!(fields >> name >> out.read >> name >> out.wrote) || name != "wchar:") return std::nullopt;
      return out;
    };
    const std::optional<Io> before = io();
    // select or pselect6, in which readline waits for a key.
    const std::string call = readFile(proc + "/syscall");
    const bool waiting = call.starts_with("23 ") || call.starts_with("270 ");
    const std::optional<Io> after = io();
    if (!waiting || !before || !after || before->read != after->read || before->wrote != after->wrote)
      return std::nullopt;
    return after;
  }
};

// Python's prompt edits its line by the keys a user presses (the arrows,
// Home and End, a word back with Alt), finds an earlier line by Ctrl+R,
// leaves a running statement, one flooding the screen and a half-typed line
// on Ctrl+C, and ends on
// Ctrl+D, keeping its history; the terminal shows the lines as edited.
TEST_F(WorkdayProgramsDisplay, PythonsPromptEditsFindsInterruptsAndEnds) {
  if (std::system("/usr/bin/python3 -c 'import readline' 2>/dev/null") != 0) GTEST_SKIP() << "needs python3";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path said = home / "said";
  const auto saidEnds = [&](const std::string& line) {
    return waitFor([&] { return readFile(said).ends_with(line + "\n"); }, 20s);
  };
  // Keys come only once python waits for them at its prompt, having
  // written since it last did there (a line's echo, a line's effect, its
  // answer to Ctrl+C) and read `typed` more bytes, when given: keys that
  // come before it prompts are echoed by the kernel where readline does not
  // know, which then redraws a long line over them, and readline hears
  // Ctrl+C only while it waits, not while it takes a key.
  std::optional<Io> last;
  const auto prompted = [&](std::optional<long> typed = std::nullopt) {
    return waitFor(
        [&] {
          const std::vector<pid_t> python =
              runningBelow(app.pid(), std::string_view("/usr/bin/python3\0-q\0", 20));
          const std::optional<Io> now = python.size() == 1 ? ioWhileWaiting(python[0]) : std::nullopt;
          if (!now || (last && now->wrote == last->wrote) || (typed && now->read != last->read + *typed))
            return false;
          last = now;
          return true;
        },
        20s);
  };
  x.type("clear; /usr/bin/python3 -q\n");
  ASSERT_TRUE(prompted()) << "python never prompted";
  // A statement that reads nothing more than its line.
  const std::string define =
      "import os, sys, time; w = lambda s: print(s, file=open(os.environ['HOME'] + '/said', 'a'))\n";
  x.type(define);
  ASSERT_TRUE(prompted(long(define.size()))) << "python did not take the line";
  x.type("w('up')\n");
  ASSERT_TRUE(saidEnds("up")) << "python did not run the line: " << readFile(said);
  ASSERT_TRUE(prompted());

  // The line's start and end, and a character put in its middle.
  x.type("('ac')");
  x.key(XK_Home, false);
  x.type("w");
  x.key(XK_End, false);
  for (int step = 0; step < 3; ++step) x.key(XK_Left, false);
  x.type("b\n");
  EXPECT_TRUE(saidEnds("abc")) << readFile(said);
  ASSERT_TRUE(prompted());
  // A word back, and a word typed there.
  x.type("w('one three')");
  x.chord({XK_Alt_L}, XK_b);
  x.type("two \n");
  EXPECT_TRUE(saidEnds("one two three")) << readFile(said);
  ASSERT_TRUE(prompted());
  // The earlier line, found by a part of it.
  x.chord({XK_Control_L}, XK_r);
  x.type("abc");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("one two three\nabc")) << readFile(said);
  ASSERT_TRUE(prompted());

  // Ctrl+C ends the statement that sleeps, and drops the line being typed.
  x.type("w('sleeping'); time.sleep(600); w('woke')\n");
  ASSERT_TRUE(saidEnds("sleeping")) << readFile(said);
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(prompted()) << "no prompt after Ctrl+C";
  x.type("w(sys.last_type.__name__)\n");
  EXPECT_TRUE(saidEnds("sleeping\nKeyboardInterrupt")) << readFile(said);
  ASSERT_TRUE(prompted());
  // And the loop that floods the screen.
  x.type("w('printing'); [print(i) for i in range(10 ** 9)]\n");
  ASSERT_TRUE(saidEnds("printing")) << readFile(said);
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(prompted()) << "no prompt after Ctrl+C";
  x.type("w('stopped ' + sys.last_type.__name__)\n");
  EXPECT_TRUE(saidEnds("printing\nstopped KeyboardInterrupt")) << readFile(said);
  ASSERT_TRUE(prompted());
  const std::string dropped = "w('dropped')";
  x.type(dropped);
  ASSERT_TRUE(prompted(long(dropped.size()))) << "python did not take the line";
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(prompted()) << "no prompt after Ctrl+C";
  x.type("w('kept')\n");
  EXPECT_TRUE(saidEnds("stopped KeyboardInterrupt\nkept")) << readFile(said);
  ASSERT_TRUE(prompted());

  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(runTyped("echo back")) << "the shell did not come back";
  EXPECT_NE(readFile(home / ".python_history").find("w('one two three')\n"), std::string::npos)
      << readFile(home / ".python_history");
  const std::string shown = screenText(true);
  for (const char* line : {">>> w('abc')\n", ">>> w('one two three')\n", "KeyboardInterrupt\n",
                           ">>> w('dropped')\n", ">>> w('kept')\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " is not on the screen:\n" << shown;
}

// While a program floods the screen, the history scrolled back to holds
// still until a key is typed, the keys typed reach the program whole and
// in order, and once it ends the screen shows its last line.
TEST_F(WorkdayProgramsDisplay, AFloodingProgramLeavesTheHistoryStillAndGetsTheKeysInOrder) {
  std::ofstream(home / "flood.py")
      << "import os, select, sys, termios, tty\n"
         "saved = termios.tcgetattr(0)\n"
         "tty.setcbreak(0)\n"
         "heard = b''\n"
         "n = 0\n"
         "open(os.environ['HOME'] + '/flooding', 'w').close()\n"
         "while not heard.endswith(b'!'):\n"
         "    n += 1\n"
         "    os.write(1, b'flood line %d \\x1b[32mgreen\\x1b[m %s\\n' % (n, b'=' * (n % 60)))\n"
         // A few hundred lines a second: fast to the eye, and slower than the
         // history turns over, which would carry off the lines scrolled back to.
         "    if select.select([0], [], [], 0.002)[0]:\n"
         "        heard += os.read(0, 100)\n"
         "termios.tcsetattr(0, termios.TCSANOW, saved)\n"
         "open(os.environ['HOME'] + '/heard', 'wb').write(heard)\n"
         "print('flood ended after', n)\n";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; /usr/bin/python3 $HOME/flood.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "flooding"); }, 20s)) << "the program never started";
  // The pixels of the terminal's first twelve rows: they hold still while
  // the history shows, and change while the screen's lines scroll by.
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, DefaultRootWindow(x.display), window, int(grid->left), int(grid->top), &left,
                        &top, &child);
  const auto rows = [&] { return x.pixels(window, left, top, int(grid->width * 30), int(grid->height * 12)); };
  // Still over a span of time, which only a sleep measures.
  const auto still = [&] {
    const std::vector<unsigned long> before = rows();
    std::this_thread::sleep_for(300ms);
    return !before.empty() && rows() == before;
  };
  // A starved program may print nothing for a while on a busy machine.
  EXPECT_TRUE(waitFor([&] { return !still(); }, 20s)) << "the flood does not show";
  // Scrolled back by the wheel, the view stays where it was as the lines
  // come; a key typed takes it back down to them.
  const auto [cx, cy] = grid->at(10, 5);
  moveTo(x, cx, cy);
  for (int notch = 0; notch < 5; ++notch) {
    XTestFakeButtonEvent(x.display, Button4, True, CurrentTime);
    XTestFakeButtonEvent(x.display, Button4, False, CurrentTime);
  }
  XSync(x.display, False);
  EXPECT_TRUE(waitFor(still, 20s)) << "the history scrolled on with the output";
  const std::string typed = "git commit -m 'typed while it printed' && echo done\n";
  x.type(typed.substr(0, 1));
  EXPECT_TRUE(waitFor([&] { return !still(); }, 20s)) << "a key left the view in the history";
  x.type(typed.substr(1) + "!");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "heard"); }, 60s)) << "the program never heard the end";
  EXPECT_EQ(readFile(home / "heard"), typed + "!");
  const std::string shown = screenText();
  EXPECT_NE(shown.find("\nflood ended after "), std::string::npos) << shown;
}

// Lines wider than the terminal pour in while its font steps up and down:
// the history keeps every line that is still in it whole and in order,
// each soft-wrapped line rejoined.
TEST_F(WorkdayProgramsDisplay, LinesPouringInAsTheTerminalResizesAreKeptWholeAndInOrder) {
  std::ofstream(home / "pour.py")
      << "import os\n"
         "stop = os.environ['HOME'] + '/stop'\n"
         "open(os.environ['HOME'] + '/pouring', 'w').close()\n"
         "n = 0\n"
         "while n % 500 or not os.path.exists(stop):\n"
         "    n += 1\n"
         "    os.write(1, b'pour %d %s|\\n' % (n, b'=' * (n % 150)))\n"
         "print('poured', n)\n"
         "open(os.environ['HOME'] + '/poured', 'w').close()\n";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; /usr/bin/python3 $HOME/pour.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "pouring"); }, 20s)) << "the program never started";
  // Narrower, and back, while the lines come.
  const std::pair<int, int> wide = terminalSize(app);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  EXPECT_TRUE(waitFor([&] { return terminalSize(app).second < wide.second; }, 20s)) << "the terminal never narrowed";
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
  EXPECT_TRUE(waitFor([&] { return terminalSize(app) == wide; }, 20s)) << "the terminal never widened again";
  std::ofstream(home / "stop") << "";
  // Keys typed before it ends would be echoed among its lines.
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "poured"); }, 20s)) << "the program never ended";
  const std::string all = screenText(true);
  std::istringstream lines(all);
  long last = 0, kept = 0;
  std::string line, wrong;
  while (std::getline(lines, line) && wrong.empty()) {
    long n = 0;
    // A resize that lands between a line's carriage return and its line
    // feed keeps the cursor at its cell of the rejoined line above, so the
    // next line may begin right of the first column.
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
    if (line.starts_with("poured ")) break;
    if (std::sscanf(line.c_str(), "pour %ld ", &n) != 1) {
      if (last > 0) wrong = line;
      continue;
    }
    const std::string whole = "pour " + std::to_string(n) + " " + std::string(size_t(n % 150), '=') + "|";
    if (line != whole || (last > 0 && n != last + 1)) wrong = line;
    last = n;
    ++kept;
  }
  EXPECT_TRUE(wrong.empty()) << "after line " << last << ": " << wrong;
  EXPECT_TRUE(line.starts_with("poured " + std::to_string(last))) << line;
  EXPECT_GT(kept, 1000);
}

// git's log in its pager: the colours the user set for it show, the
// pager's search puts the commit found at the top, and when the terminal
// narrows under it the pager keeps its place and redraws to the new size.
TEST_F(WorkdayProgramsDisplay, GitsLogInItsPagerShowsTheUsersColoursSearchesAndFollowsAResize) {
  if (std::system("command -v git >/dev/null && command -v less >/dev/null") != 0) GTEST_SKIP() << "needs git";
  if (!screenReadable()) GTEST_SKIP() << "needs python3-pyatspi";
  constexpr unsigned long kAdded = 0x12e0a4;
  ASSERT_EQ(std::system(("cd '" + home.string() +
                         "' && export HOME=\"$PWD\" && git init -q repo && cd repo && git config user.name User && "
                         "git config user.email user@example.org && git config color.diff.new '#12e0a4' && "
                         "for i in $(seq 40); do echo added-line-$i >>f && git add f && "
                         "git commit -qm change-number-$i || exit 1; done")
                            .c_str()),
            0);
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; cd ~/repo && LESSHISTFILE=- git log -p\n");
  // What the pager's own command sees: the screen's first line, and the
  // size of its terminal.
  int asked = 0;
  const auto inPager = [&](const std::string& command) {
    const fs::path answer = home / ("pager" + std::to_string(asked++));
    x.type("|." + command + " >" + answer.string() + ".part; mv " + answer.string() + ".part " + answer.string() +
           "\n");
    if (!waitFor([&] { return fs::exists(answer); })) return std::string("(no answer)");
    // The pager waits for a key after its command.
    x.key(XK_Return, false);
    return readFile(answer);
  };
  ASSERT_TRUE(waitFor([&] { return inPager("head -1").find("commit ") != std::string::npos; }, 20s)) << "the pager did not start";
  size_t added = 0;
  EXPECT_TRUE(waitFor([&] {
    added = 0;
    for (unsigned long pixel : x.pixels(window)) added += XServer::distance(pixel, kAdded) < 60;
    return added > 50;
  })) << added << " pixels of the added lines' colour";

  x.type("/change-number-7\n");
  EXPECT_TRUE(waitFor([&] { return inPager("head -1") == "    change-number-7\n"; }, 20s)) << inPager("head -1");
  std::string text;
  EXPECT_TRUE(waitFor([&] { return (text = paneText(app)).starts_with("    change-number-7\n"); })) << text;

  int rows = 0, columns = 0;
  std::istringstream(inPager("stty size </dev/tty")) >> rows >> columns;
  ASSERT_GT(rows, 5);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  // Read from outside: a command typed into the pager while it redraws
  // would come apart into its own keys.
  std::pair<int, int> narrow;
  EXPECT_TRUE(waitFor([&] {
    narrow = terminalSize(app);
    text = paneText(app);
    // The pager's screen fills the rows it has now, its prompt on the last.
    const long lines = std::count(text.begin(), text.end(), '\n');
    return narrow.first > 0 && narrow.first < rows && text.starts_with("    change-number-7\n") &&
           lines == narrow.first;
  })) << narrow.first << "x" << narrow.second << " of " << rows << "x" << columns << ":\n"
      << text;
  x.type("q");
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
}

// top redraws its table every moment: the screen shows it whole at the
// terminal's size, and again once the terminal narrows under it.
TEST_F(WorkdayProgramsDisplay, TopFillsTheScreenAndFollowsAResize) {
  if (std::system("command -v top >/dev/null") != 0) GTEST_SKIP() << "needs top";
  if (!screenReadable()) GTEST_SKIP() << "needs python3-pyatspi";
  App app(home, AppOptions{.environment = readableEnvironment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; seq -f 'before-%g' 3; top -d 0.3\n");
  // Its screen at the size the terminal has: the summary on top, each of
  // its rows a line no wider than the terminal, and the summary once.
  std::string text;
  std::pair<int, int> size;
  const auto whole = [&] {
    size = terminalSize(app);
    text = paneText(app);
    std::istringstream lines(text);
    long count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      if (long(line.size()) > size.second) return false;
    size_t summaries = 0;
    for (size_t at = text.find("Tasks:"); at != std::string::npos; at = text.find("Tasks:", at + 1)) ++summaries;
    return text.starts_with("top - ") && summaries == 1 && count == size.first &&
           text.find("before-") == std::string::npos;
  };
  EXPECT_TRUE(waitFor(whole, 20s)) << size.first << "x" << size.second << ":\n" << text;
  const std::pair<int, int> wide = size;
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  EXPECT_TRUE(waitFor([&] { return whole() && size.first < wide.first && size.second < wide.second; }, 20s))
      << size.first << "x" << size.second << " of " << wide.first << "x" << wide.second << ":\n"
      << text;
  x.type("q");
  EXPECT_TRUE(runTyped("true")) << "top did not quit";
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
}

// A manual page in its pager, which takes no pointer: a double click there
// selects a word and a triple click the line, as the screen shows them
// without the page's bold, and a copy puts the selection on the desktop's
// clipboard; the pager's search then moves the page under it.
TEST_F(WorkdayProgramsDisplay, AManualPageSelectsAndCopiesByThePointerAndSearches) {
  if (output("man -w ls 2>/dev/null").empty()) GTEST_SKIP() << "needs man and the page of ls";
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::optional<CellGrid> grid = measureCells(x, window);
  ASSERT_TRUE(grid);
  x.type("clear; LESSHISTFILE=- man ls\n");
  const auto click = [&](int column, int row, int times) {
    const auto [atX, atY] = grid->at(column, row);
    moveTo(x, atX, atY);
    for (int n = 0; n < times; ++n) {
      XTestFakeButtonEvent(x.display, Button1, True, CurrentTime);
      XTestFakeButtonEvent(x.display, Button1, False, CurrentTime);
    }
    XSync(x.display, False);
  };
  const auto copied = [&](const std::string& wanted) {
    std::optional<std::string> held;
    x.chord({XK_Control_L, XK_Shift_L}, XK_c);
    other.pumpUntil([&] { return (held = other.readText(false)) == wanted; }, 20s);
    return held.value_or("nothing");
  };
  // The page's fourth row is "       ls - list directory contents"; its
  // headings are bold. The pager draws once the page is made.
  ASSERT_TRUE(x.settle(window));
  std::string held;
  ASSERT_TRUE(waitFor([&] {
    click(20, 3, 2);
    return (held = copied("directory")) == "directory";
  }, 30s)) << "the clipboard holds " << held;
  click(1, 2, 2);
  EXPECT_EQ(copied("NAME"), "NAME");
  // The line without its indent.
  click(9, 3, 3);
  EXPECT_EQ(copied("ls - list directory contents"), "ls - list directory contents");

  // The search takes the pager to the heading, now the screen's first row.
  x.type("/^AUTHOR\n");
  ASSERT_TRUE(x.settle(window));
  click(2, 0, 2);
  EXPECT_EQ(copied("AUTHOR"), "AUTHOR");
  x.type("q");
  EXPECT_TRUE(runTyped("true")) << "the manual did not end";
}

}  // namespace
}  // namespace orvane::testing
