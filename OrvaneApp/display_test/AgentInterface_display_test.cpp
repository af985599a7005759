// A coding agent's interface as it meets the terminal when more than one
// of its habits meet: a frame it holds while the terminal changes size,
// redrawn whole at the size the in-band report tells; a paste of lines with
// escapes inside while the kitty keyboard protocol is pushed, and the
// modified Enters and Escape told apart around it until the program pops
// the protocol; and focus reports as a split takes the keyboard and gives
// it back when it closes; the questions an interface library asks at its
// start to choose its features, answered in order before the attributes
// it waits for; and an agent whose workspace the user leaves,
// which hears it lose the keyboard and asks for the user's attention on
// the desktop.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::testing {
namespace {

// Escapes shown as text in a failure's message.
std::string shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

// How many pixels of the window are within a small distance of `colour`.
size_t pixelsNear(XServer& x, ::Window window, unsigned long colour) {
  size_t n = 0;
  for (unsigned long pixel : x.pixels(window)) n += XServer::distance(pixel, colour) < 40;
  return n;
}

// What every agent below starts with: its terminal made raw, with the
// settings to give back, its home and its size.
constexpr std::string_view kAgentStart = R"(import fcntl, os, re, socket, struct, sys, termios, time, tty, urllib.parse
home = os.environ['HOME']
fd = os.open('/dev/tty', os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
def size():
    return struct.unpack('HHHH', fcntl.ioctl(fd, termios.TIOCGWINSZ, b'\0' * 8))[:2]
)";

class AgentInterfaceDisplay : public OrvaneDisplay {
 protected:
  // Records what the terminal sends the program that `setup` starts with,
  // until "q"; `more` (Python) runs after each read while indented, and
  // once the recording ends where it is not.
  void record(const std::string& setup, const std::string& more) {
    std::ofstream(home / "record.py") << kAgentStart << R"(def ask(question, end):
    os.write(fd, question)
    reply = b''
    while not reply.endswith(end): reply += os.read(fd, 1)
    return reply
)" << setup << R"(
ask(b'\x1b[c', b'c')
open(home + '/ready', 'w').close()
out = open(home + '/heard', 'wb', buffering=0)
heard = b''
while not heard.endswith(b'q'):
    data = os.read(fd, 4096)
    heard += data
    out.write(data)
)" << more << R"(
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
open(home + '/done', 'w').close()
)";
    x.type("python3 $HOME/record.py\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); })) << "the program did not start";
  }
  std::string heard() { return readFile(home / "heard"); }
};

// The agent holds its frame, the font grows under it, and it redraws at
// each size the terminal reports: the window ends showing only the last
// redraw, at the size the report and the terminal agree on.
TEST_F(AgentInterfaceDisplay, AHeldFrameAcrossAResizeEndsAsTheRedrawAtTheReportedSize) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "agent.py") << kAgentStart << R"(def bar(row, red, green):
    return b'\x1b[%d;1H\x1b[48;2;%d;%d;0m\x1b[K\x1b[m' % (row, red, green)
os.write(fd, b'\x1b[?25l\x1b[?2048h')
first, heard, redrawn = True, b'', 0
while True:
    heard += os.read(fd, 100)
    reports = re.findall(rb'\x1b\[48;(\d+);(\d+);\d+;\d+t', heard)
    if len(reports) <= redrawn: continue
    redrawn = len(reports)
    rows, columns = map(int, reports[-1])
    if first:
        # Half a frame, held: a red bar the finished frame will not have.
        os.write(fd, b'\x1b[?2026h\x1b[2J' + bar(rows, 255, 0))
        open(home + '/held', 'w').close()
        first = False
        continue
    os.write(fd, b'\x1b[?2026h\x1b[2J' + bar(rows, 0, 255) + b'\x1b[?2026l')
    with open(home + '/sizes.part', 'w') as out:
        out.write('%d %d %d %d\n' % ((rows, columns) + size()))
    os.rename(home + '/sizes.part', home + '/sizes')
)";
  x.type("python3 $HOME/agent.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "held"); })) << "the agent did not start";
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  std::string sizes;
  const bool agreed = waitFor([&] {
    sizes = readFile(home / "sizes");
    int reportedRows = 0, reportedColumns = 0, rows = -1, columns = -1;
    std::istringstream(sizes) >> reportedRows >> reportedColumns >> rows >> columns;
    return reportedRows == rows && reportedColumns == columns && pixelsNear(x, window, 0x00ff00) > 200 &&
           pixelsNear(x, window, 0xff0000) == 0;
  });
  EXPECT_TRUE(agreed) << "sizes reported and read: " << sizes << "; green " << pixelsNear(x, window, 0x00ff00)
                      << ", red " << pixelsNear(x, window, 0xff0000);
}

// An agent that redraws its whole screen sixty times a second, each frame
// written in two pieces and held until it is whole, is never seen half drawn, and its last frame
// stays; the window answers while it draws.
TEST_F(AgentInterfaceDisplay, AWholeScreenRedrawnSixtyTimesASecondIsNeverSeenHalfDrawn) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "flood.py") << kAgentStart << R"(rows = size()[0]
def frame(red, green, blue):
    colour = b'\x1b[48;2;%d;%d;%dm' % (red, green, blue)
    return b''.join(b'\x1b[%d;1H' % row + colour + b'\x1b[K' for row in range(1, rows + 1)) + b'\x1b[m'
os.write(fd, b'\x1b[?25l')
open(home + '/drawing', 'w').close()
for n in range(240):
    # Written in two halves, as a library flushes its buffer.
    f = frame(255, 0, 0) if n % 2 else frame(0, 0, 255)
    os.write(fd, b'\x1b[?2026h' + f[:len(f) // 2])
    time.sleep(0.002)
    os.write(fd, f[len(f) // 2:] + b'\x1b[?2026l')
    time.sleep(1 / 60)
os.write(fd, b'\x1b[?2026h' + frame(0, 255, 0) + b'\x1b[?2026l')
open(home + '/drawn', 'w').close()
while True: os.read(fd, 100)
)";
  x.type("python3 $HOME/flood.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "drawing"); })) << "the agent did not start";
  EXPECT_NE(terminalList().find("\"kind\":\"terminal\""), std::string::npos) << "the application did not answer";
  size_t looks = 0, halves = 0;
  while (!fs::exists(home / "drawn")) {
    size_t red = 0, blue = 0;
    for (unsigned long pixel : x.pixels(window)) {
      red += XServer::distance(pixel, 0xff0000) < 40;
      blue += XServer::distance(pixel, 0x0000ff) < 40;
    }
    ++looks;
    halves += red > 200 && blue > 200;
  }
  EXPECT_EQ(halves, 0u) << "of " << looks << " looks";
  std::string seen;
  EXPECT_TRUE(waitFor([&] {
    const size_t green = pixelsNear(x, window, 0x00ff00), red = pixelsNear(x, window, 0xff0000),
                 blue = pixelsNear(x, window, 0x0000ff);
    seen = std::to_string(green) + " green, " + std::to_string(red) + " red, " + std::to_string(blue) + " blue";
    return green > 1000 && red == 0 && blue == 0;
  })) << seen;
}

// A paste of lines with escapes inside reaches a program that pushed the
// kitty keyboard protocol bracketed, each escape made a space; around it,
// Shift+Enter, Ctrl+Enter and Escape are told apart from Enter, and once
// the program pops the protocol Shift+Enter takes its legacy form.
TEST_F(AgentInterfaceDisplay, APasteWhileTheKittyKeyboardIsPushedArrivesBracketedAndDisarmed) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  App app(home);
  ASSERT_NE(start(app), 0u);
  ASSERT_NO_FATAL_FAILURE(record("os.write(fd, b'\\x1b[>1u\\x1b[?2004h')",
                                 "    if heard.endswith(b'\\x1b[27u'):\n"
                                 "        os.write(fd, b'\\x1b[<u')\n"
                                 "        out.write(b'|' + ask(b'\\x1b[?u', b'u') + b'|')\n"
                                 "os.write(fd, b'\\x1b[?2004l')"));
  other.offer("fix the tests\n\tthen \x1b[31mred\x1b[m\n");
  other.pumpUntil([] { return false; }, 1s);
  x.chord({XK_Control_L, XK_Shift_L}, XK_v);
  const std::string paste = "\x1b[200~fix the tests\n\tthen  [31mred [m\n\x1b[201~";
  ASSERT_TRUE(other.pumpUntil([&] { return heard().size() >= paste.size(); }, 20s)) << shown(heard());
  x.chord({XK_Shift_L}, XK_Return);
  x.chord({XK_Control_L}, XK_Return);
  x.key(XK_Return, false);
  x.key(XK_Escape, false);
  const std::string keys = "\x1b[13;2u\x1b[13;5u\r\x1b[27u";
  const std::string popped = "|\x1b[?0u|";
  ASSERT_TRUE(waitFor([&] { return heard() == paste + keys + popped; })) << shown(heard());
  x.chord({XK_Shift_L}, XK_Return);
  x.key(XK_q, false);
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "done"); })) << shown(heard());
  EXPECT_EQ(shown(heard()), shown(paste + keys + popped + "\x1b[27;2;13~q"));
}

// A program that asks for focus reports hears its pane lose the keyboard to
// a new split, and get it back when that split's shell exits.
TEST_F(AgentInterfaceDisplay, FocusReportsFollowASplitMadeAndClosed) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  const std::string agent = focusedShell();
  ASSERT_FALSE(agent.empty());
  ASSERT_NO_FATAL_FAILURE(record("os.write(fd, b'\\x1b[?1004h')", "os.write(fd, b'\\x1b[?1004l')"));
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return heard() == "\x1b[O"; })) << shown(heard());
  ASSERT_TRUE(waitFor([&] {
    const std::string now = focusedShell();
    return !now.empty() && now != agent;
  })) << "the split did not take the keyboard";
  x.type("exit\n");
  EXPECT_TRUE(waitFor([&] { return heard() == "\x1b[O\x1b[I"; })) << shown(heard());
  // The keyboard is the agent's again: its key ends it.
  x.key(XK_q, false);
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "done"); })) << shown(heard());
  EXPECT_EQ(shown(heard()), shown("\x1b[O\x1b[Iq"));
}

// An interface library at its start asks what the terminal is, which of
// the modes it leans on are known, the kitty keyboard flags and a few
// capabilities, then the primary attributes, whose answer tells it that
// every answer before it has come.
TEST_F(AgentInterfaceDisplay, TheQuestionsAnInterfaceLibraryStartsWithAreAnsweredInOrder) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  const auto capability = [](const std::string& name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : name) hex += {kDigits[c >> 4], kDigits[c & 15]};
    return hex;
  };
  std::string questions = "\x1b[>q\x1b[?u";
  for (const char* mode : {"2026", "2048", "2031", "1004", "2004"}) questions += "\x1b[?" + std::string(mode) + "$p";
  questions += "\x1bP+q" + capability("Sync") + ";" + capability("RGB") + ";" + capability("fe") + ";" +
               capability("Nonesuch") + "\x1b\\\x1b[c";
  std::ofstream(home / "questions") << questions;
  std::ofstream(home / "probe.py") << kAgentStart << R"(os.write(fd, open(home + '/questions', 'rb').read())
heard = b''
while not heard.endswith(b'\x1b[?62;22;52c'): heard += os.read(fd, 100)
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
open(home + '/answers.part', 'wb').write(heard)
os.rename(home + '/answers.part', home + '/answers')
)";
  x.type("python3 $HOME/probe.py\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "answers"); })) << "the library never heard its attributes";
  const std::string answers = readFile(home / "answers");
  const std::string version = "\x1bP>|plinket ";
  ASSERT_TRUE(answers.starts_with(version)) << shown(answers);
  const size_t versionEnd = answers.find("\x1b\\");
  ASSERT_NE(versionEnd, std::string::npos) << shown(answers);
  EXPECT_GT(versionEnd, version.size()) << "no version number: " << shown(answers);
  std::string expected = "\x1b[?0u";
  for (const char* mode : {"2026", "2048", "2031", "1004", "2004"}) expected += "\x1b[?" + std::string(mode) + ";2$y";
  expected += "\x1bP1+r" + capability("Sync") + "=" + capability("\\E[?2026%?%p1%{1}%-%tl%eh%;") + "\x1b\\" +
              "\x1bP1+r" + capability("RGB") + "=" + capability("8") + "\x1b\\" + "\x1bP1+r" + capability("fe") +
              "=" + capability("\x1b[?1004h") + "\x1b\\" +
              // A name it lacks is said so, in its place, so that no program waits for it.
              "\x1bP0+r\x1b\\" + "\x1b[?62;22;52c";
  EXPECT_EQ(shown(answers.substr(versionEnd + 2)), shown(expected));
}

// An agent that moved into another folder and said so opens the user's next
// split there, although no shell in its terminal ever went to it.
TEST_F(AgentInterfaceDisplay, ASplitOpensInTheFolderTheAgentReported) {
  App app(home);
  ASSERT_NE(start(app), 0u);
  const fs::path folder = home / "work tree";
  fs::create_directories(folder);
  std::ofstream(home / "moved.py") << kAgentStart << R"(url = 'file://' + socket.gethostname() + urllib.parse.quote(sys.argv[1])
os.write(fd, b'\x1b]7;' + url.encode() + b'\x1b\\\x1b[c')
heard = b''
while not heard.endswith(b'c'): heard += os.read(fd, 1)
open(home + '/moved', 'w').close()
while True: os.read(fd, 100)
)";
  x.type("python3 $HOME/moved.py \"$HOME/work tree\"\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "moved"); })) << "the agent did not start";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_d);
  EXPECT_TRUE(waitFor([&] {
    x.type("pwd >\"$HOME/where\"\n");
    return waitFor([&] { return readFile(home / "where") == folder.string() + "\n"; }, 5s);
  })) << readFile(home / "where");
}

// With notifications held back only from the terminal the user is in, an
// agent whose workspace is left for another hears its terminal lose the
// keyboard and its notification reaches the desktop while the application
// stays in front.
TEST_F(AgentInterfaceDisplay, AnAgentInAWorkspaceLeftBehindHearsItAndReachesTheDesktop) {
  OtherProgram other;
  if (!other.ready()) GTEST_SKIP() << "no GTK display";
  platform::NotificationTestServer server({"body"});
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetBoolean(home, "notifications.enabled", true);
  presetBoolean(home, "notifications.details", true);
  presetDefault(home, "notifications.delivery", R"({"string": "terminal-unfocused"})");
  App app(home);
  std::optional<::Window> window;
  ASSERT_TRUE(other.pumpUntil([&] { return (window = x.windowOf(app.pid())).has_value(); }));
  x.focus(*window);
  ASSERT_TRUE(other.pumpUntil([&] { return x.markedPixels(*window) > 50; }));
  std::ofstream(home / "agent.py") << kAgentStart << R"(os.write(fd, b'\x1b[?1004h\x1b[c')
heard = b''
while not heard.endswith(b'c'): heard += os.read(fd, 1)
open(home + '/ready', 'w').close()
heard = b''
while b'\x1b[O' not in heard: heard += os.read(fd, 100)
os.write(fd, b'\x1b]777;notify;Agent;Needs your answer\x07')
while True: os.read(fd, 100)
)";
  x.type("python3 $HOME/agent.py\n");
  ASSERT_TRUE(other.pumpUntil([&] { return fs::exists(home / "ready"); })) << "the agent did not start";
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(other.pumpUntil([&] { return !server.received().empty(); })) << "no notification";
  EXPECT_TRUE(x.focusIsIn(*window)) << "the application left the front";
  const platform::NotificationTestServer::Received sent = server.received()[0];
  EXPECT_NE(sent.summary.find("Agent"), std::string::npos) << sent.summary;
  EXPECT_EQ(sent.body, "Needs your answer");
}

}  // namespace
}  // namespace orvane::testing
