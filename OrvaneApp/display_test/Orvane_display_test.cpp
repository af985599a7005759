// The staged application as a user meets it: started in a virtual X
// server with a home of its own, it opens a terminal window with a shell;
// keys typed through the server's test extension reach the shell, whose
// output lands in files and pixels; closing the window ends the shell and
// the application; a shell that ends at once leaves its reason behind,
// and a terminal ended while its output floods in ends its threads.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

TEST_F(OrvaneDisplay, ATypedCommandRunsInTheShellAndClosingTheWindowQuits) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  const size_t prompt = x.markedPixels(window);
  x.type("echo hi-$((6*7)); echo hi-$((6*7)) >$HOME/out.txt; stty size >$HOME/size.txt; tput colors >$HOME/colors.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "colors.txt").find('\n') != std::string::npos; }))
      << "the shell wrote nothing; out.txt: " << readFile(home / "out.txt");
  EXPECT_EQ(readFile(home / "out.txt"), "hi-42\n");
  // The command line and its output are drawn in the frame.
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(window) > prompt * 2; }, 10s))
      << "marked pixels at the prompt " << prompt << ", now " << x.markedPixels(window);
  int rows = 0, columns = 0;
  std::istringstream(readFile(home / "size.txt")) >> rows >> columns;
  EXPECT_GE(rows, 5);
  EXPECT_GE(columns, 20);
  EXPECT_GE(std::stoi(readFile(home / "colors.txt")), 256);

  const std::vector<pid_t> shells = childrenOf(app.pid());
  ASSERT_FALSE(shells.empty()) << "the shell is the application's child";
  x.closeWindow(window);
  EXPECT_EQ(app.waitForExit(), 0) << "closing the last window quits cleanly";
  for (pid_t shell : shells) EXPECT_TRUE(waitFor([&] { return !alive(shell); }, 10s)) << "shell " << shell << " lives on";
}

// The libraries the application opens on first use stay out of a window
// that only shows a shell: each kept memory resident for nothing.
TEST_F(OrvaneDisplay, AWindowWithAShellLoadsNoneOfTheLibrariesOpenedOnFirstUse) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("echo done >$HOME/done.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "done.txt") == "done\n"; })) << "the shell wrote nothing";
  const std::string maps = readFile("/proc/" + std::to_string(app.pid()) + "/maps");
  ASSERT_NE(maps.find("libgtk-4"), std::string::npos) << "the process's mappings could not be read";
  std::vector<std::string_view> deferred = {"libspirv-cross-c-shared.so", "libcrypto.so", "libcurl.so"};
  // Where the web views' library is linked (the sanitizer builds), it brings
  // ICU's with it.
  if (maps.find("libwebkitgtk") == std::string::npos) deferred.push_back("libicui18n.so");
  for (std::string_view library : deferred) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
  }
}

// Once the start has settled, the code and constants only the start read
// are no longer held resident: the executable's read-only pages fall by a
// quarter or more, and what runs next maps its pages back and works (a
// typed command's output, drawn in the frame).
TEST_F(OrvaneDisplay, TheCodeOnlyTheStartReadIsGivenBackAndTheShellStillAnswers) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string program = fs::canonical(std::string(ORVANE_STAGE_DIR) + "/bin/orvane").string();
  // Resident kB of the executable's mappings that no one writes.
  const auto readOnlyResident = [&] {
    std::istringstream smaps(readFile("/proc/" + std::to_string(app.pid()) + "/smaps"));
    long kb = 0;
    bool counted = false;
    for (std::string line; std::getline(smaps, line);) {
      if (line.starts_with("Rss:")) {
        if (counted) kb += std::stol(line.substr(4));
        continue;
      }
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode, path;
      if (!(fields >> range >> perms >> offset >> device >> inode) || range.find('-') == std::string::npos) continue;
      std::getline(fields >> std::ws, path);
      counted = path == program && perms.find('w') == std::string::npos;
    }
    return kb;
  };
  const long atPrompt = readOnlyResident();
  ASSERT_GT(atPrompt, 0) << "the executable's mappings could not be read";
  long now = atPrompt;
  EXPECT_TRUE(waitFor([&] { return (now = readOnlyResident()) <= atPrompt * 3 / 4; }, 30s))
      << "kB resident at the prompt " << atPrompt << ", now " << now;
  const size_t prompt = x.markedPixels(window);
  x.type("echo given-$((6*7)) >$HOME/out.txt; echo given-$((6*7))\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "out.txt") == "given-42\n"; })) << "the shell wrote nothing";
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(window) > prompt * 2; }, 10s))
      << "marked pixels at the prompt " << prompt << ", now " << x.markedPixels(window);
}

// Also for a program that a subshell runs, a command line in which bash
// runs no simple command of its own.
TEST_F(OrvaneDisplay, ClosingAWindowWithARunningProgramAsksFirst) {
  for (const std::string line : {"sleep 300", "(cd /tmp && sleep 300)"}) {
    SCOPED_TRACE(line);
    App app(home);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.type(line + "\n");
    ASSERT_TRUE(commandStarted());

    x.closeWindow(window);
    // The question keeps the window, and with it the program, until answered.
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "no question was asked";
    EXPECT_TRUE(x.windowOf(app.pid()).has_value());
    EXPECT_TRUE(alive(app.pid()));

    // Return takes the default answer, which closes.
    x.key(XK_Return, false);
    EXPECT_EQ(app.waitForExit(), 0);
  }
}

// A running command names its terminal, also one that bash's history leaves
// out, such as a line after a blank or a repeat of the last line.
TEST_F(OrvaneDisplay, ARunningCommandNamesItsTerminalThoughTheHistoryLeftItOut) {
  std::ofstream(home / ".bash_profile") << "HISTCONTROL=ignoreboth\nHISTTIMEFORMAT='%F '\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const std::string line : {"sleep 301", " sleep 302", "sleep 301"}) {
    SCOPED_TRACE(line);
    x.type(line + "\n");
    EXPECT_TRUE(commandRunningIs(true, "\"title\":\"" + line.substr(line.find('s')) + "\""))
        << terminalList();
    x.chord({XK_Control_L}, XK_c);
    ASSERT_TRUE(commandRunningIs(false));
  }
}

// A shell that ends as soon as it starts is taken for one that could not
// start: its pane stays with the reason in red until a key closes it, and
// the keys go back to the pane beside it.
TEST_F(OrvaneDisplay, AShellThatEndsAtOnceLeavesItsReasonUntilAKeyClosesItsPane) {
  std::ofstream(home / ".bash_profile") << "[ -e \"$HOME/quick\" ] && exit 3\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  const auto redPixels = [&] {
    size_t n = 0;
    for (unsigned long p : x.pixels(window)) {
      const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      n += r > 150 && g < 110 && b < 110;
    }
    return n;
  };
  const size_t before = redPixels();
  std::ofstream(home / "quick");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  EXPECT_TRUE(waitFor([&] { return redPixels() > before + 200; }))
      << "no reason shown; red pixels " << redPixels();
  EXPECT_EQ(childrenOf(app.pid()).size(), 1u) << "the new pane's shell runs on";
  fs::remove(home / "quick");
  x.key(XK_x, false);
  EXPECT_TRUE(waitFor([&] { return redPixels() <= before + 50; }))
      << "the pane stays; red pixels " << redPixels();
  EXPECT_EQ(focusedShell(), first);
}

// How many of the process's threads have the name.
size_t threadsNamed(pid_t pid, const std::string& name) {
  size_t n = 0;
  std::error_code error;
  for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && entry != end; entry.increment(error))
    n += readFile(entry->path() / "comm") == name + "\n";
  return n;
}

// A terminal whose program is killed while its output still floods in
// closes and ends the threads that read, parsed, drew and shaped for it;
// the terminal beside it takes the keys again and answers.
TEST_F(OrvaneDisplay, ATerminalEndedWhileItsOutputFloodsInEndsItsThreadsAndItsNeighbourAnswers) {
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string first = focusedShell();
  ASSERT_FALSE(first.empty());
  static constexpr const char* kPerTerminal[] = {"io", "io-reader", "io-gather", "renderer", "cf_release"};
  const auto eachTerminalsThreads = [&](size_t terminals) {
    return waitFor([&] {
      return std::all_of(std::begin(kPerTerminal), std::end(kPerTerminal),
                         [&](const char* name) { return threadsNamed(app.pid(), name) == terminals; });
    });
  };
  const auto counted = [&] {
    std::string counts;
    for (const char* name : kPerTerminal)
      counts += std::string(" ") + name + " " + std::to_string(threadsNamed(app.pid(), name));
    return counts;
  };
  ASSERT_TRUE(eachTerminalsThreads(1));
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::string second;
  ASSERT_TRUE(waitFor([&] { return !(second = focusedShell()).empty() && second != first; }))
      << "no second terminal";
  ASSERT_TRUE(eachTerminalsThreads(2));
  // Ended after the quickest normal run, it is not taken for a program
  // that could not start.
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.type("echo $$ >$HOME/flood.tmp; mv $HOME/flood.tmp $HOME/flood.pid; exec yes flooding-the-terminal\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "flood.pid").ends_with('\n'); }));
  const pid_t flood = std::stoi(readFile(home / "flood.pid"));
  ASSERT_TRUE(waitFor([&] { return readFile("/proc/" + std::to_string(flood) + "/comm") == "yes\n"; }));
  ASSERT_EQ(kill(flood, SIGKILL), 0);
  EXPECT_TRUE(eachTerminalsThreads(1)) << "threads left:" << counted();
  EXPECT_EQ(focusedShell(), first);
  EXPECT_TRUE(alive(app.pid()));
}

}  // namespace
}  // namespace orvane::testing
