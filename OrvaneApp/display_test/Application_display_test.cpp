// The application's life as a user meets it: a second start hands over to
// the running one, the window's size is the terminal's, full-screen
// programs find their terminal description, the shell's exit closes the
// last window and ends the application, shells get a UTF-8 locale, the
// open-file limit the application was started with and an environment that
// describes their terminal, the engine logs on standard error only when
// asked, and a crash is kept as a report that names the terminal thread it
// struck and its size, also when the start after it gave up at once.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <clocale>
#include <functional>
#include <regex>
#include <sstream>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

std::pair<int, int> rowsAndColumns(const std::string& text) {
  int rows = 0, columns = 0;
  std::istringstream(text) >> rows >> columns;
  return {rows, columns};
}

TEST_F(OrvaneDisplay, ASecondStartHandsOverToTheRunningApplication) {
  App first(home);
  const ::Window window = start(first);
  ASSERT_NE(window, 0u);

  App second(home);
  EXPECT_EQ(second.waitForExit(30s), 0) << "the second start ends once the first has it";
  EXPECT_TRUE(alive(first.pid()));
  // Its windows, not a tool tip it shows over them where the pointer rests.
  std::string titles;
  for (::Window shown : x.windowsOf(first.pid())) titles += " \"" + x.titleOf(shown) + "\"";
  EXPECT_EQ(x.managedWindows(first.pid()).size(), 1u) << "the running one keeps its window:" << titles;
  EXPECT_TRUE(x.windowsOf(second.pid()).empty());
}

TEST_F(OrvaneDisplay, ResizingTheWindowResizesTheTerminal) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("stty size >$HOME/before.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "before.txt").find('\n') != std::string::npos; }));
  const auto [rows, columns] = rowsAndColumns(readFile(home / "before.txt"));

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, window, &attributes));
  XResizeWindow(x.display, window, attributes.width + 200, attributes.height + 150);
  XSync(x.display, False);
  // The pty has its new size once the shell reads more rows; the columns
  // are the canvas column's, whose width is its own.
  ASSERT_TRUE(waitFor([&] {
    std::filesystem::remove(home / "after.txt");
    x.type("stty size >$HOME/after.txt\n");
    waitFor([&] { return readFile(home / "after.txt").ends_with('\n'); }, 10s);
    const auto [r, c] = rowsAndColumns(readFile(home / "after.txt"));
    return r > rows && c == columns;
  })) << "before " << rows << "x" << columns << ", after " << readFile(home / "after.txt");
}

// Watches its terminal's size from the row under the last of 60 lines:
// says when it has shrunk, and once it is back to its first size, where
// the cursor stands.
constexpr std::string_view kCursorAfterResizes = R"(import fcntl, os, struct, sys, termios, time, tty
fd = os.open('/dev/tty', os.O_RDWR)
for i in range(1, 61): os.write(fd, b'line-%d\r\n' % i)
size = lambda: struct.unpack('hh', fcntl.ioctl(fd, termios.TIOCGWINSZ, b'\0' * 4))
first = size()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
open(sys.argv[1] + '.first', 'w').write('%d %d\n' % first)
shrunk = False
while not shrunk or size() != first:
    if not shrunk and size()[0] < first[0]:
        shrunk = True
        open(sys.argv[1] + '.shrunk', 'w').write('%d %d\n' % size())
    time.sleep(0.02)
os.write(fd, b'\x1b[6n')
reply = b''
while not reply.endswith(b'R'): reply += os.read(fd, 1)
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
open(sys.argv[1], 'w').write(reply[1:].decode() + '\n')
)";

// Fewer rows push the top of the screen into the history; when the rows
// come back with the cursor on the last one, the history fills them
// again, so the cursor is on the last row still and no blank rows open
// below it.
TEST_F(OrvaneDisplay, RowsGivenBackAfterAShrinkShowTheHistoryAgain) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "watch.py") << kCursorAfterResizes;
  x.type("clear; python3 $HOME/watch.py $HOME/cursor.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "cursor.txt.first").ends_with('\n'); }));
  const auto [rows, columns] = rowsAndColumns(readFile(home / "cursor.txt.first"));

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, window, &attributes));
  XResizeWindow(x.display, window, attributes.width, attributes.height - 200);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "cursor.txt.shrunk").ends_with('\n'); }));
  XResizeWindow(x.display, window, attributes.width, attributes.height);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "cursor.txt").ends_with('\n'); }))
      << "shrunk to " << readFile(home / "cursor.txt.shrunk");
  EXPECT_EQ(readFile(home / "cursor.txt"), "[" + std::to_string(rows) + ";1R\n")
      << rows << "x" << columns << ", shrunk to " << readFile(home / "cursor.txt.shrunk");
}

TEST_F(OrvaneDisplay, AFullScreenProgramDrawsWithTheTerminalsOwnDescriptionAndQuits) {
  {
    std::ofstream lines(home / "long.txt");
    for (int i = 1; i <= 500; ++i) lines << "line " << i << " of a long file for the pager to show\n";
  }
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The cursor report comes back once the terminal has taken in the clear.
  x.type("infocmp >$HOME/info.txt 2>&1; clear; printf '\\e[6n'; read -rs -d R; : >$HOME/cleared\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "cleared"); }));
  ASSERT_NE(readFile(home / "info.txt").find("xterm-plinket"), std::string::npos) << readFile(home / "info.txt");
  ASSERT_TRUE(x.settle(window));
  const size_t quiet = x.markedPixels(window);

  x.type("less long.txt\n");
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(window) > quiet * 4; })) << "the pager drew nothing";
  x.type("q");
  x.type("echo $? >$HOME/status.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "status.txt").find('\n') != std::string::npos; }));
  EXPECT_EQ(readFile(home / "status.txt"), "0\n");
}

// The renderer the application picks for its windows stays its own: the
// shell gets the environment the application was started with, a user's
// own renderer included, and the windows keep the renderer picked.
TEST_F(OrvaneDisplay, TheShellGetsTheEnvironmentTheApplicationWasStartedWith) {
  struct Case {
    std::optional<std::string> renderer;
  };
  for (const Case& each : {Case{std::nullopt}, Case{"cairo"}}) {
    SCOPED_TRACE(each.renderer.value_or("no renderer named"));
    AppOptions options{.output = home / "output.txt", .unset = {"GSK_RENDERER", "GDK_DEBUG"}};
    if (each.renderer) options.environment["GSK_RENDERER"] = *each.renderer;
    fs::remove(home / "env.txt");
    fs::remove(home / "output.txt");
    App app(home, options);
    ASSERT_NE(start(app), 0u);
    x.type("env >$HOME/env.tmp; mv $HOME/env.tmp $HOME/env.txt\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "env.txt"); }));
    const std::string env = readFile(home / "env.txt");
    EXPECT_EQ(env.find("\nGDK_DEBUG="), std::string::npos) << env;
    if (each.renderer)
      EXPECT_NE(env.find("\nGSK_RENDERER=" + *each.renderer + "\n"), std::string::npos) << env;
    else
      EXPECT_EQ(env.find("\nGSK_RENDERER="), std::string::npos) << env;
    EXPECT_EQ(readFile(home / "output.txt").find("Failed to realize renderer"), std::string::npos)
        << readFile(home / "output.txt");
  }
}

// What a terminal's program learns of its terminal from the environment:
// its description and colours, the program and version, where the
// engine's resources, tools and manuals are (which man then reads), and the
// terminal's own identity; what the application was started with for
// itself stays out.
TEST_F(OrvaneDisplay, TheShellsEnvironmentDescribesItsTerminal) {
  App app(home, AppOptions{.environment = {{"VTE_VERSION", "7000"}, {"PLINKET_LOG", "stderr"}},
                           .unset = {"MANPATH", "XDG_DATA_DIRS"}});
  ASSERT_NE(start(app), 0u);
  x.type("env >$HOME/env.tmp; mv $HOME/env.tmp $HOME/env.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "env.txt"); }));
  std::map<std::string, std::string> env;
  {
    std::istringstream lines(readFile(home / "env.txt"));
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  const std::string stage = fs::canonical(ORVANE_STAGE_DIR).string();
  const std::string resources = stage + "/share/orvane/plinket";
  for (const auto& [name, value] : std::map<std::string, std::string>{
           {"TERM", "xterm-plinket"},
           {"COLORTERM", "truecolor"},
           {"TERM_PROGRAM", "plinket"},
           {"TERM_PROGRAM_VERSION", "1.4.1-dev"},
           {"PLINKET_RESOURCES_DIR", resources},
           {"TERMINFO", stage + "/share/orvane/terminfo"},
           {"PLINKET_BIN_DIR", stage + "/bin"},
           {"XDG_DATA_DIRS", "/usr/local/share:/usr/share:" + resources + "/.."},
           {"MANPATH", ":" + resources + "/../man"},
           {"_ORVANE_LOCAL_ROOT", ""}}) {
    EXPECT_EQ(env.contains(name) ? env[name] : "(unset)", value) << name;
  }
  EXPECT_FALSE(env.contains("VTE_VERSION"));
  EXPECT_FALSE(env.contains("PLINKET_LOG"));
  EXPECT_TRUE(std::regex_match(env["ORVANE_TERMINAL_ID"], std::regex("[0-9a-f]{32}"))) << env["ORVANE_TERMINAL_ID"];
  EXPECT_TRUE(env["PATH"].ends_with(":" + stage + "/bin")) << env["PATH"];

  // So the engine's own actions run there by name.
  x.type("plinket +version >$HOME/version.tmp; mv $HOME/version.tmp $HOME/version.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "version.txt"); }));
  EXPECT_TRUE(readFile(home / "version.txt").starts_with("Plinket 1.4.1-dev\n")) << readFile(home / "version.txt");

  // And man finds the engine's pages where MANPATH leads: the actions and
  // every configuration key.
  if (access("/usr/bin/man", X_OK) != 0) return;
  x.type("{ man -w plinket; MANPAGER=cat MANWIDTH=100 man 5 plinket; } >$HOME/man.tmp 2>&1; "
         "mv $HOME/man.tmp $HOME/man.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "man.txt"); }));
  const std::string manual = readFile(home / "man.txt");
  EXPECT_TRUE(manual.starts_with(resources + "/../man/man1/plinket.1\n")) << manual.substr(0, 400);
  EXPECT_NE(manual.find("PLINKET(5)"), std::string::npos) << manual.substr(0, 400);
  EXPECT_NE(manual.find("font-size = 13"), std::string::npos) << manual.substr(0, 400);
}

TEST_F(OrvaneDisplay, TheShellsExitClosesTheLastWindowAndEndsTheApplication) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // The shell has read a line before it is told to exit, so a slow start
  // cannot stand for an application that stays when its last window closes.
  x.type("echo ready >$HOME/ready.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "ready.txt") == "ready\n"; }));
  const std::vector<pid_t> shells = childrenOf(app.pid());
  ASSERT_FALSE(shells.empty());
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.type("exit\n");
  const std::optional<int> status = app.waitForExit();
  for (pid_t shell : shells) EXPECT_FALSE(alive(shell)) << "shell " << shell;
  EXPECT_EQ(status, 0) << "the application stayed after its shell ended";
}

// Started without a locale, or with one the system lacks, the application
// still gives its shells one: the desktop's language when the session
// names one, else plain UTF-8 (or English for a language not installed),
// so that what is typed beyond ASCII reaches them.
TEST_F(OrvaneDisplay, TheShellGetsAUtf8LocaleWhenTheApplicationWasStartedWithoutOne) {
  struct Case {
    std::map<std::string, std::string> given;
    std::string lang, language;
  };
  std::vector<Case> cases = {{{}, "C.UTF-8", ""}};
  // Only where the system has the language.
  if (locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr)) {
    freelocale(german);
    cases.push_back({{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANGUAGE", "de_DE:en_US"}}, "de_DE.UTF-8",
                     "de-DE.UTF-8:en-US.UTF-8"});
  }
  // A language the system lacks is dropped for the usual English one.
  if (locale_t english = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr)) {
    freelocale(english);
    cases.push_back({{{"LANG", "xx_XX.UTF-8"}}, "en_US.UTF-8", ""});
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.lang);
    fs::remove(home / "env.txt");
    App app(home, AppOptions{.environment = each.given,
                             .unset = {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}});
    ASSERT_NE(start(app), 0u);
    x.type("env >$HOME/env.tmp; mv $HOME/env.tmp $HOME/env.txt\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "env.txt"); }));
    const std::string env = "\n" + readFile(home / "env.txt");
    EXPECT_NE(env.find("\nLANG=" + each.lang + "\n"), std::string::npos) << env;
    if (each.language.empty()) {
      EXPECT_EQ(env.find("\nLANGUAGE="), std::string::npos) << env;
    } else {
      EXPECT_NE(env.find("\nLANGUAGE=" + each.language + "\n"), std::string::npos) << env;
    }
  }
}

// The engine's log reaches standard error only when PLINKET_LOG asks for
// it, in a list naming stderr in any spacing; unset, or with a list that
// holds a part it does not know, only the system log has it.
TEST_F(OrvaneDisplay, TheEngineLogsOnStandardErrorOnlyWhenPlinketLogAsks) {
  struct Case {
    std::optional<std::string> value;
    bool onStandardError;
  };
  const Case cases[] = {{std::nullopt, false}, {" no-macos ,\tstderr\t", true}, {"stderr,", false}};
  int round = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.value ? "\"" + *each.value + "\"" : "unset");
    const fs::path output = home / ("output-" + std::to_string(++round) + ".txt");
    AppOptions options{.output = output, .unset = {"PLINKET_LOG"}};
    if (each.value) options.environment["PLINKET_LOG"] = *each.value;
    App app(home, options);
    ASSERT_NE(start(app), 0u) << readFile(output);
    EXPECT_EQ(readFile(output).find("info: plinket version=1.4.1-dev\n") != std::string::npos,
              each.onStandardError)
        << readFile(output);
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
}

// The soft limit of a process's open files, from its /proc limits file.
std::string softFileLimit(pid_t pid) {
  std::istringstream limits(readFile("/proc/" + std::to_string(pid) + "/limits"));
  std::string line;
  while (std::getline(limits, line)) {
    if (!line.starts_with("Max open files")) continue;
    std::istringstream fields(line.substr(std::string_view("Max open files").size()));
    std::string soft;
    fields >> soft;
    return soft;
  }
  return {};
}

// The application takes every file its hard limit allows, for many
// windows; the shells get the soft limit it was started with, which some
// programs rely on.
TEST_F(OrvaneDisplay, TheShellGetsTheOpenFileLimitTheApplicationWasStartedWith) {
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  constexpr rlim_t kSoft = 512;
  if (original.rlim_max <= kSoft) GTEST_SKIP() << "the hard limit leaves nothing to raise";
  const rlimit lowered{kSoft, original.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  App app(home);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
  ASSERT_NE(start(app), 0u);
  const std::string hard = original.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(original.rlim_max);
  EXPECT_EQ(softFileLimit(app.pid()), hard);
  x.type("ulimit -Sn >$HOME/limit.tmp; mv $HOME/limit.tmp $HOME/limit.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "limit.txt"); }));
  EXPECT_EQ(readFile(home / "limit.txt"), std::to_string(kSoft) + "\n");
}

// Starts the application in `home` and ends it with a segmentation fault.
void crashOnce(const fs::path& home, const std::function<::Window(App&)>& start) {
  App crashed(home);
  ASSERT_NE(start(crashed), 0u);
  ASSERT_EQ(kill(crashed.pid(), SIGSEGV), 0);
  EXPECT_EQ(crashed.waitForExit(), 128 + SIGSEGV);
}

// A crash is kept on the disk only: the next start writes it as a report
// in the user's state folder, where the engine's listing finds it.
TEST_F(OrvaneDisplay, ACrashIsWrittenAsAReportAtTheNextStart) {
  const fs::path reports = home / ".local/state/plinket/crash";
  ASSERT_NO_FATAL_FAILURE(crashOnce(home, [&](App& app) { return start(app); }));
  EXPECT_FALSE(fs::exists(reports));
  App next(home);
  ASSERT_NE(start(next), 0u);
  std::vector<fs::path> written;
  EXPECT_TRUE(waitFor([&] {
    written.clear();
    std::error_code error;
    for (fs::directory_iterator entry(reports, error), end; !error && entry != end; entry.increment(error))
      written.push_back(entry->path());
    return !written.empty();
  })) << "no report in " << reports;
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].extension(), ".plinketcrash");
  EXPECT_NE(readFile(written[0]).find("SIGSEGV"), std::string::npos);

  // The engine's listing in the new window names it, with its age.
  x.type("plinket +crash-report >$HOME/reports.tmp; mv $HOME/reports.tmp $HOME/reports.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "reports.txt"); }));
  EXPECT_TRUE(std::regex_match(readFile(home / "reports.txt"),
                               std::regex(written[0].filename().string() + " \\((now|[0-9][0-9mhs ]* ago)\\)\n")))
      << readFile(home / "reports.txt");
}

// A start that gives up at once, for want of a display, while the last
// crash is still being turned into a report leaves it to the next start,
// which writes it.
TEST_F(OrvaneDisplay, ACrashIsStillReportedAfterAStartThatEndedForWantOfADisplay) {
  const fs::path reports = home / ".local/state/plinket/crash";
  ASSERT_NO_FATAL_FAILURE(crashOnce(home, [&](App& app) { return start(app); }));
  {
    App without(home, AppOptions{.output = home / "without.txt", .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
    EXPECT_EQ(without.waitForExit(), 1) << readFile(home / "without.txt");
  }
  App next(home);
  ASSERT_NE(start(next), 0u);
  std::string report;
  EXPECT_TRUE(waitFor([&] {
    std::error_code error;
    for (fs::directory_iterator entry(reports, error), end; !error && entry != end; entry.increment(error))
      if (entry->path().extension() == ".plinketcrash") report = readFile(entry->path());
    return report.find("SIGSEGV") != std::string::npos;
  })) << "no report in " << reports;
}

// A thread of the process, by its name; none when there is no such thread.
std::optional<pid_t> threadNamed(pid_t pid, const std::string& name) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (fs::directory_iterator entry(tasks, error), end; !error && entry != end; entry.increment(error)) {
    if (readFile(entry->path() / "comm") == name + "\n") return std::stoi(entry->path().filename().string());
  }
  return std::nullopt;
}

// A crash on a terminal's own threads says which thread it was, and the
// size of the terminal it drew or read for.
TEST_F(OrvaneDisplay, ACrashOnATerminalsThreadReportsTheThreadAndTheTerminalsSize) {
  const fs::path reports = home / ".local/state/plinket/crash";
  for (const std::string thread : {"io", "renderer"}) {
    SCOPED_TRACE(thread);
    fs::remove_all(reports);
    {
      App crashed(home);
      const ::Window window = start(crashed);
      ASSERT_NE(window, 0u);
      // The pane has its size once the window has come to rest.
      ASSERT_TRUE(x.settle(window));
      x.type("stty size >$HOME/size.tmp; mv $HOME/size.tmp $HOME/size.txt\n");
      ASSERT_TRUE(waitFor([&] { return fs::exists(home / "size.txt"); }));
      std::optional<pid_t> task;
      ASSERT_TRUE(waitFor([&] { return (task = threadNamed(crashed.pid(), thread)).has_value(); }));
      ASSERT_EQ(syscall(SYS_tgkill, crashed.pid(), *task, SIGSEGV), 0);
      EXPECT_EQ(crashed.waitForExit(), 128 + SIGSEGV);
    }
    const auto [rows, columns] = rowsAndColumns(readFile(home / "size.txt"));
    fs::remove(home / "size.txt");
    App next(home);
    ASSERT_NE(start(next), 0u);
    std::string report;
    ASSERT_TRUE(waitFor([&] {
      std::error_code error;
      for (fs::directory_iterator entry(reports, error), end; !error && entry != end; entry.increment(error))
        report = readFile(entry->path());
      // Read whole, not while it is being written.
      return report.find("\"thread-type\"") != std::string::npos && report.find("SIGSEGV") != std::string::npos &&
             report.find("\"grid-rows\"") != std::string::npos;
    })) << "no whole report in " << reports << ":\n" << report;
    EXPECT_NE(report.find("\"thread-type\":\"" + thread + "\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"grid-columns\":" + std::to_string(columns) + ","), std::string::npos) << report;
    EXPECT_NE(report.find("\"grid-rows\":" + std::to_string(rows) + ","), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace orvane::testing
