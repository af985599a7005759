// Programs that misbehave in a terminal of the running application: a
// flood of titles, some far past any sane length; bytes at random; one
// line of hundreds of megabytes without a line feed; the terminal's tables
// piled full; output without end. The application stays up, its memory
// stays bounded, the keys still reach the terminal, Ctrl+C stops the
// program and the application still quits.
#include <sstream>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class HostileOutputDisplay : public OrvaneDisplay {
 protected:
  // The sanitizer's quarantine would hold freed memory and hide a bound.
  AppOptions bounded() const {
    return AppOptions{.output = home / "output.txt",
                      .environment = {{"ASAN_OPTIONS", "quarantine_size_mb=8:detect_leaks=1"}}};
  }

  // The application's resident memory in kB.
  static long resident(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
  }
};

// Titles set as fast as a program can, long ones among them (past the
// title's limit, past the sequence's capture): the keys still reach the
// program while it floods, and the window shows the title set last.
TEST_F(HostileOutputDisplay, AFloodOfTitlesLeavesTheKeysAnsweringAndTheLastTitleShown) {
  App app(home, bounded());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "titles.py") << R"(import os, select, sys, tty
fd = os.open('/dev/tty', os.O_RDWR)
tty.setraw(fd)
sizes = [5, 300, 1500, 3000, 100000]
n = 0
while not select.select([fd], [], [], 0)[0]:
    for size in sizes:
        os.write(fd, b'\x1b]2;' + (b't%d-' % n) + b'x' * size + b'\x07')
    n += 1
    if n == 2000: open(os.environ['HOME'] + '/flooding', 'w').close()
os.read(fd, 1)
os.write(fd, b'\x1b]2;after the flood\x07')
open(os.environ['HOME'] + '/heard', 'w').write(str(n))
os.read(fd, 1)
)";
  x.type("python3 $HOME/titles.py; stty sane\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "flooding"); }, 120s)) << "the flood never started";
  const long early = resident(app.pid());
  x.type("q");
  EXPECT_TRUE(waitFor([&] { return !readFile(home / "heard").empty(); }, 120s)) << "the key never reached the program";
  EXPECT_TRUE(waitFor([&] { return terminalList().find("\"title\":\"after the flood\"") != std::string::npos; }))
      << terminalList().substr(0, 400);
  const long late = resident(app.pid());
  x.type("q");
  EXPECT_LT(late - early, 48L * 1024) << "kB resident as the flood began: " << early << ", after: " << late;
  closeIdle(window);
}

// Ten megabytes at random, as `cat` of a binary file writes them, and then
// a line of three hundred megabytes with no line feed: the application
// stays up with its memory bounded, and after a reset the shell runs a
// typed command.
TEST_F(HostileOutputDisplay, RandomBytesAndAHugeLineLeaveTheTerminalAnswering) {
  App app(home, bounded());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "binary.py") << R"(import os, random, sys, termios, tty
fd = os.open('/dev/tty', os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
random.seed(13)
for _ in range(10):
    os.write(fd, random.randbytes(1 << 20))
open(os.environ['HOME'] + '/random', 'w').close()
line = b'y' * (1 << 20)
for _ in range(300):
    os.write(fd, line)
os.write(fd, b'\x1bc\x1b[6n')
reply = b''
while not reply.endswith(b'\x1b[1;1R'):
    reply += os.read(fd, 4096)
termios.tcsetattr(fd, termios.TCSAFLUSH, saved)
open(os.environ['HOME'] + '/written', 'w').close()
)";
  x.type("python3 $HOME/binary.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "random"); }, 120s)) << "the random bytes never went";
  const long early = resident(app.pid());
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "written"); }, 300s)) << "the huge line never went";
  const long late = resident(app.pid());
  EXPECT_LT(late - early, 64L * 1024)
      << "kB resident after the random bytes: " << early << ", after the line: " << late;
  x.type("echo alive >$HOME/alive.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == "alive\n"; }));
  closeIdle(window);
}

// What a program can pile into a terminal's tables and buffers: a cell
// with hundreds of thousands of combining marks, a new hyperlink and a new
// colour for every cell, a clipboard write of hundreds of megabytes, an
// image sent in chunks far past the storage limit. Each is kept within its
// limit or refused, and the shell runs the next command.
TEST_F(HostileOutputDisplay, WhatAProgramPilesIntoTheTerminalKeepsItsMemoryBounded) {
  App app(home, bounded());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "pile.py") << R"(import os, sys
fd = os.open('/dev/tty', os.O_RDWR)
which = sys.argv[1]
if which == 'marks':
    for _ in range(50): os.write(fd, b'a' + '\u0301'.encode() * 200000 + b'\r\n')
elif which == 'links':
    for i in range(400000): os.write(fd, b'\x1b]8;;https://e.example/%d\x1b\\x' % i)
elif which == 'colours':
    for i in range(400000):
        os.write(fd, b'\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dmx'
                 % (i % 256, i // 256 % 256, i // 65536, i % 251, i % 253, i % 255))
elif which == 'clipboard':
    os.write(fd, b'\x1b]52;c;' + b'QUFB' * (100 << 20) + b'\x07')
elif which == 'image':
    # Quiet, so that no refusal lands in the shell's input.
    os.write(fd, b'\x1b_Ga=t,q=2,i=9,f=32,s=10000,v=10000,m=1;' + b'AAAA' * 1024 + b'\x1b\\')
    for _ in range(200000): os.write(fd, b'\x1b_Gm=1;' + b'AAAA' * 1024 + b'\x1b\\')
    os.write(fd, b'\x1b_Gm=0;AAAA\x1b\\')
os.write(fd, b'\x1b[m\x1b]8;;\x1b\\\r\n')
open(os.environ['HOME'] + '/piled-' + which, 'w').close()
)";
  for (const std::string which : {"marks", "links", "colours", "clipboard", "image"}) {
    SCOPED_TRACE(which);
    const long before = resident(app.pid());
    x.type("python3 $HOME/pile.py " + which + "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / ("piled-" + which)); }, 300s));
    x.type("echo " + which + " >$HOME/alive.txt\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == which + "\n"; }));
    const long after = resident(app.pid());
    EXPECT_LT(after - before, 64L * 1024) << "kB resident before: " << before << ", after: " << after;
  }
  closeIdle(window);
}

// A megabyte inside each string sequence a program may send, far past what
// any of them holds: each is dropped or cut, and the shell runs the next
// command with the application's memory bounded.
TEST_F(HostileOutputDisplay, AMegabyteInsideEachStringSequenceLeavesTheTerminalAnswering) {
  App app(home, bounded());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "long.py") << R"(import os, sys
fd = os.open('/dev/tty', os.O_RDWR)
os.write(fd, sys.argv[1].encode() + b'z' * (1 << 20) + b'\x1b\\')
open(os.environ['HOME'] + '/sent', 'w').close()
)";
  const std::string sequences[] = {
      "\\x1b]7;file://localhost/", "\\x1b]8;;https://e.example/", "\\x1b]9;",     "\\x1b]777;notify;t;",
      "\\x1b]99;;",                "\\x1b]7501;",                 "\\x1b]3008;start=", "\\x1b]1337;SetUserVar=a=",
      "\\x1b]133;A;",              "\\x1b]12345;",                "\\x1bP",         "\\x1b_",
      "\\x1b]4;1;",                "\\x1b]22;",
  };
  for (const std::string& sequence : sequences) {
    SCOPED_TRACE(sequence);
    fs::remove(home / "sent");
    const long before = resident(app.pid());
    x.type("python3 $HOME/long.py $'" + sequence + "'\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "sent"); }, 120s));
    x.type("echo done >$HOME/alive.txt\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == "done\n"; }));
    fs::remove(home / "alive.txt");
    EXPECT_FALSE(terminalList().empty()) << "the application stopped answering";
    const long after = resident(app.pid());
    EXPECT_LT(after - before, 32L * 1024) << "kB resident before: " << before << ", after: " << after;
  }
  closeIdle(window);
}

// Output without end, as the user meets it: Ctrl+C reaches the program
// and stops it, the shell runs the next command, and while another flood
// runs the application quits once the user confirms.
TEST_F(HostileOutputDisplay, AnEndlessFloodStopsOnCtrlCAndTheApplicationQuitsDuringOne) {
  App app(home, bounded());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The flooding program's pid, once it runs.
  const auto flooding = [&]() -> pid_t {
    fs::remove(home / "flood.pid");
    x.type(markPrompts("flood") +
           "sh -c 'echo $$ >$HOME/flood.tmp; mv $HOME/flood.tmp $HOME/flood.pid; exec yes endless-flood'\n");
    if (!waitFor([&] { return readFile(home / "flood.pid").ends_with('\n'); })) return 0;
    const pid_t pid = std::stoi(readFile(home / "flood.pid"));
    return waitFor([&] { return readFile("/proc/" + std::to_string(pid) + "/comm") == "yes\n"; }) ? pid : 0;
  };
  const pid_t first = flooding();
  ASSERT_NE(first, 0) << "the flood never started";
  x.chord({XK_Control_L}, XK_c);
  EXPECT_TRUE(waitFor([&] { return !alive(first) || readFile("/proc/" + std::to_string(first) + "/comm").empty(); }))
      << "the interrupt never reached the program";
  ASSERT_TRUE(commandEnded("flood")) << terminalList();
  x.type("echo alive >$HOME/alive.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "alive.txt") == "alive\n"; }));

  const pid_t second = flooding();
  ASSERT_NE(second, 0) << "the second flood never started";
  ASSERT_TRUE(commandsRunning(1)) << terminalList();
  x.chord({XK_Control_L, XK_Shift_L}, XK_q);
  ASSERT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == 2; })) << "no question";
  const std::vector<::Window> windows = x.managedWindows(app.pid());
  x.focus(windows.front() == window ? windows.back() : windows.front());
  x.key(XK_Return, false);
  EXPECT_EQ(app.waitForExit(), 0);
  EXPECT_TRUE(waitFor([&] { return !alive(second); }, 10s)) << "the flooding program lives on";
}

}  // namespace
}  // namespace orvane::testing
