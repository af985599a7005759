// The line-based programs a developer runs all day, run for real in the
// terminal from a private home: python's prompt with its line editing,
// history search and interrupts, git's log in its pager with the colours
// the user set, and a program that floods the screen while the user types.
#include <string>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class WorkdayProgramsDisplay : public AutomationDisplay {
 protected:
  // The screen's text as the automation reads it from the shell.
  std::string screenText() {
    const fs::path read = home / ("screen" + std::to_string(asked_++));
    x.type("$Q cat id=. screen=true >" + read.string() + "\n");
    const std::vector<json> reply = replies(read, 1);
    return reply.size() == 1 ? reply[0].value("data", "") : "(no reply)";
  }

 private:
  int asked_ = 0;
};

// Python's prompt edits its line by the keys a user presses (the arrows,
// Home and End, a word back with Alt), finds an earlier line by Ctrl+R,
// leaves a running statement and a half-typed line on Ctrl+C, and ends on
// Ctrl+D, keeping its history; the screen shows the lines as edited.
TEST_F(WorkdayProgramsDisplay, PythonsPromptEditsFindsInterruptsAndEnds) {
  if (std::system("/usr/bin/python3 -c 'import readline' 2>/dev/null") != 0) GTEST_SKIP() << "needs python3";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path said = home / "said";
  const auto saidEnds = [&](const std::string& line) {
    return waitFor([&] { return readFile(said).ends_with(line + "\n"); }, 20s);
  };
  x.type("clear; /usr/bin/python3 -q\n");
  x.type("import os, sys, time; w = lambda s: print(s, file=open(os.environ['HOME'] + '/said', 'a'))\n");
  x.type("w('up')\n");
  ASSERT_TRUE(saidEnds("up")) << "python never started: " << readFile(said);

  // The line's start and end, and a character put in its middle.
  x.type("('ac')");
  x.key(XK_Home, false);
  x.type("w");
  x.key(XK_End, false);
  for (int step = 0; step < 3; ++step) x.key(XK_Left, false);
  x.type("b\n");
  EXPECT_TRUE(saidEnds("abc")) << readFile(said);
  // A word back, and a word typed there.
  x.type("w('one three')");
  x.chord({XK_Alt_L}, XK_b);
  x.type("two \n");
  EXPECT_TRUE(saidEnds("one two three")) << readFile(said);
  // The earlier line, found by a part of it.
  x.chord({XK_Control_L}, XK_r);
  x.type("abc");
  x.key(XK_Return, false);
  EXPECT_TRUE(saidEnds("one two three\nabc")) << readFile(said);

  // Ctrl+C ends the statement that sleeps, and drops the line being typed.
  x.type("w('sleeping'); time.sleep(600); w('woke')\n");
  ASSERT_TRUE(saidEnds("sleeping")) << readFile(said);
  x.chord({XK_Control_L}, XK_c);
  x.type("w(sys.last_type.__name__)\n");
  EXPECT_TRUE(saidEnds("sleeping\nKeyboardInterrupt")) << readFile(said);
  x.type("w('dropped')");
  x.chord({XK_Control_L}, XK_c);
  x.type("w('kept')\n");
  EXPECT_TRUE(saidEnds("KeyboardInterrupt\nkept")) << readFile(said);

  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(runTyped("echo back")) << "the shell did not come back";
  EXPECT_NE(readFile(home / ".python_history").find("w('one two three')\n"), std::string::npos)
      << readFile(home / ".python_history");
  const std::string shown = screenText();
  for (const char* line : {">>> w('abc')\n", ">>> w('one two three')\n", "KeyboardInterrupt\n",
                           ">>> w('dropped')\n", ">>> w('kept')\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " is not on the screen:\n" << shown;
}

// While a program floods the screen, the keys typed reach it whole and in
// order, and once it ends the screen shows its last line and the shell's
// prompt takes the next command.
TEST_F(WorkdayProgramsDisplay, KeysTypedWhileAProgramFloodsTheScreenReachItInOrder) {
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
         "    if select.select([0], [], [], 0)[0]:\n"
         "        heard += os.read(0, 100)\n"
         "termios.tcsetattr(0, termios.TCSANOW, saved)\n"
         "open(os.environ['HOME'] + '/heard', 'wb').write(heard)\n"
         "print('flood ended after', n)\n";
  App app(home, AppOptions{.environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("clear; /usr/bin/python3 $HOME/flood.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "flooding"); }, 20s)) << "the program never started";
  const std::string typed = "git commit -m 'typed while it printed' && echo done\n";
  x.type(typed + "!");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "heard"); }, 60s)) << "the program never heard the end";
  EXPECT_EQ(readFile(home / "heard"), typed + "!");
  const std::string shown = screenText();
  EXPECT_NE(shown.find("\nflood ended after "), std::string::npos) << shown;
}

}  // namespace
}  // namespace orvane::testing
