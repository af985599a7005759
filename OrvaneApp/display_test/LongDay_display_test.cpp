// A day of use in miniature: thirty terminals opened and closed in splits,
// workspaces and windows, with output, a search, the overview, a page
// preview, the go-to switcher and the settings among them, leave the
// application holding what it held after the first such round: the same
// descriptors, threads and child processes, and no more wake-ups while it
// idles; its memory stays at what it held after the second. A terminal
// that notified takes its notification off the desktop when it closes.
#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"
#include "platform/usernotifications/NotificationTestServer.h"

namespace orvane::testing {
namespace {

// What the process holds, counted from /proc: descriptors by kind (pipe,
// socket, /dev/pts, an anonymous inode's name, or a file's path), threads
// by name, and its child processes (zombies among them).
struct Holdings {
  std::map<std::string, size_t> descriptors;
  std::map<std::string, size_t> threads;
  std::vector<pid_t> children;

  static std::string kindOf(const std::string& target) {
    for (const char* kind : {"pipe:", "socket:", "/dev/pts/"})
      if (target.starts_with(kind)) return std::string(kind);
    return target;
  }
  static Holdings of(pid_t pid) {
    Holdings held;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (fs::directory_iterator entry(proc / "fd", error), end; !error && entry != end; entry.increment(error)) {
      std::error_code gone;
      const fs::path target = fs::read_symlink(entry->path(), gone);
      // The web engine's memory monitor keeps the process's own figures
      // open, beside the system's, from a moment of its choosing.
      if (!gone && target != proc / "statm") ++held.descriptors[kindOf(target.string())];
    }
    for (fs::directory_iterator entry(proc / "task", error), end; !error && entry != end; entry.increment(error)) {
      std::string name = readFile(entry->path() / "comm");
      if (!name.empty() && name.back() == '\n') name.pop_back();
      if (!name.empty()) ++held.threads[name];
    }
    held.children = childrenOf(pid);
    std::sort(held.children.begin(), held.children.end());
    return held;
  }
  // Whether this holds no more of any kind than `before` did, and the same
  // children.
  bool within(const Holdings& before) const {
    const auto noMore = [](const std::map<std::string, size_t>& now, const std::map<std::string, size_t>& then) {
      return std::all_of(now.begin(), now.end(), [&](const auto& held) {
        const auto found = then.find(held.first);
        return held.second <= (found == then.end() ? 0 : found->second);
      });
    };
    return noMore(descriptors, before.descriptors) && noMore(threads, before.threads) && children == before.children;
  }
};

std::ostream& operator<<(std::ostream& out, const Holdings& held) {
  out << "descriptors:";
  for (const auto& [kind, count] : held.descriptors) out << " " << kind << " " << count << ";";
  out << "\nthreads:";
  for (const auto& [name, count] : held.threads) out << " " << name << " " << count << ";";
  out << "\nchildren:";
  for (pid_t child : held.children) out << " " << child << " " << readFile("/proc/" + std::to_string(child) + "/comm");
  return out;
}

// The process's resident anonymous memory (its heap and stacks), in KiB.
size_t residentAnonymousKiB(pid_t pid) {
  std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("RssAnon:")) return std::stoul(line.substr(line.find(':') + 1));
  return 0;
}

// The times the process's threads went to sleep and were woken: the
// voluntary context switches of them all.
uint64_t wakeUps(pid_t pid) {
  uint64_t n = 0;
  std::error_code error;
  for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && entry != end; entry.increment(error)) {
    std::istringstream status(readFile(entry->path() / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:")) n += std::stoull(line.substr(line.find(':') + 1));
  }
  return n;
}

// The wake-ups of an idle process over two seconds: what its timers and
// blinking cursors cost, which a source left running for a closed view
// adds to.
uint64_t idleWakeUps(pid_t pid) {
  const uint64_t before = wakeUps(pid);
  std::this_thread::sleep_for(2s);
  return wakeUps(pid) - before;
}

class LongDayDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    stillTextCursor();
    fs::create_directories(home / "site");
    std::ofstream(home / "site/index.html") << "<!doctype html><title>Garden Notes</title><body>Alpha beta";
    presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
  }

  // Opens a terminal with the chord, fills it with output, runs `meanwhile`
  // and waits until its shell is back at its prompt; the terminal that had
  // the keys before.
  std::string openAndUse(const std::vector<KeySym>& modifiers, KeySym key, const std::function<void()>& meanwhile) {
    // Keys typed as a window or pane has just gone can reach none: the
    // shell that has them is the one that answers.
    std::string before;
    EXPECT_TRUE(waitFor([&] { return !(before = focusedShell()).empty(); })) << "no terminal has the keys";
    x.chord(modifiers, key);
    std::string opened;
    EXPECT_TRUE(waitFor([&] { return !(opened = focusedShell()).empty() && opened != before; })) << "no new terminal";
    EXPECT_TRUE(runTyped("seq 1 3000"));
    meanwhile();
    EXPECT_TRUE(waitFor([&] { return focusedShell() == opened; })) << "the keys did not come back to the new terminal";
    const fs::path ended = freshFolder();
    x.type("cd " + ended.string() + "\n");
    EXPECT_TRUE(commandEndedIn(ended)) << terminalList();
    return before;
  }

  // One round of the day: a split closed with its chord, with a page
  // previewed beside it; a workspace searched and overviewed whose shell
  // exits; a window closed with the go-to switcher shown over it; the
  // settings opened and closed.
  void round(App& app, ::Window window) {
    std::string before = openAndUse({XK_Control_L, XK_Shift_L}, XK_d, [&] {
      openPreview(app.pid(), window, [&] { x.chord({XK_Control_L, XK_Alt_L}, XK_y); }, "site/index.html");
      x.chord({XK_Control_L, XK_Shift_L}, XK_w);
      // Keys typed before it has closed would go to the page.
      EXPECT_TRUE(waitFor([&] { return terminalList().find("\"kind\":\"preview\"") == std::string::npos; }))
          << "the preview stayed: " << terminalList();
    });
    x.chord({XK_Control_L, XK_Shift_L}, XK_w);
    ASSERT_TRUE(waitFor([&] { return focusedShell() == before; })) << "the keys went to " << focusedShell() << focusedShell();

    before = openAndUse({XK_Control_L, XK_Shift_L}, XK_t, [&] {
      x.chord({XK_Control_L, XK_Shift_L}, XK_f);
      x.type("2999");
      x.key(XK_Escape, false);
      for (int i = 0; i < 2; ++i) {
        x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_backslash);
        ASSERT_TRUE(x.settle(window));
      }
    });
    x.type("exit\n");
    ASSERT_TRUE(waitFor([&] { return focusedShell() == before; })) << "the keys went to " << focusedShell();

    const ::Window second = openWindow(app);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(runTyped("seq 1 3000"));
    x.chord({XK_Control_L, XK_Shift_L}, XK_p);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 3; })) << "no switcher";
    x.key(XK_Escape, false);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "the switcher stayed";
    closeIdle(second);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{window}; }))
        << "the second window stayed";

    x.focus(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
    ASSERT_TRUE(x.settle(*settings));
    x.closeWindow(*settings);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the settings stayed";
    x.focus(window);
  }
};

TEST_F(LongDayDisplay, ThirtyTerminalsOpenedAndClosedLeaveWhatTheFirstThreeLeft) {
  // Freed memory goes back at once, not into the sanitizer's quarantine,
  // so that what the closed terminals kept is what stays resident.
  App app(home, {{"ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::vector<pid_t> shell = childrenOf(app.pid());
  ASSERT_EQ(shell.size(), 1u);
  // Caches fill and pools grow in the first rounds; what the second leaves
  // is the mark. On a busy machine the first round's preview may close
  // before its page's filters are stored, which then holds their file from
  // the second on. A round has left once the closed terminals' shells are
  // gone.
  ASSERT_NO_FATAL_FAILURE(round(app, window));
  ASSERT_TRUE(waitFor([&] { return childrenOf(app.pid()) == shell; })) << Holdings::of(app.pid());
  const uint64_t firstIdle = idleWakeUps(app.pid());

  // The allocator's arenas have grown to their size by the end of the
  // second round.
  ASSERT_NO_FATAL_FAILURE(round(app, window)) << "round 2";
  ASSERT_TRUE(waitFor([&] { return childrenOf(app.pid()) == shell; })) << Holdings::of(app.pid());
  const Holdings first = Holdings::of(app.pid());
  const size_t memory = residentAnonymousKiB(app.pid());
  for (int i = 0; i < 8; ++i) ASSERT_NO_FATAL_FAILURE(round(app, window)) << "round " << i + 3;

  Holdings now;
  EXPECT_TRUE(waitFor([&] { return (now = Holdings::of(app.pid())).within(first); }))
      << "after the second round\n" << first << "\nafter the last\n" << now;
  // A process still busy when it is first counted sleeps less, not more:
  // the allowance is for that, far below what a timer per closed terminal
  // adds.
  uint64_t idle = 0;
  EXPECT_TRUE(waitFor([&] { return (idle = idleWakeUps(app.pid())) <= firstIdle + firstIdle / 2 + 40; }))
      << "idle wake-ups in two seconds: " << idle << " after the last round, " << firstIdle << " after the first";
  // Far less than the eight rounds' twenty-four terminals would keep of
  // their screens and scrollback.
  size_t kept = 0;
  EXPECT_TRUE(waitFor([&] { return (kept = residentAnonymousKiB(app.pid())) <= memory + 12 * 1024; }))
      << "resident anonymous memory " << kept << " KiB after the last round, " << memory << " KiB after the second";
}

// A terminal's notification is taken off the desktop when the terminal
// closes; the one of the terminal beside it stays.
TEST_F(LongDayDisplay, AClosedTerminalsNotificationLeavesTheDesktop) {
  platform::NotificationTestServer server{{"body", "body-markup", "actions"}};
  ASSERT_TRUE(server.start()) << "the test's session bus has another notification server";
  presetBoolean(home, "notifications.enabled", true);
  presetDefault(home, "notifications.minimumCommandSeconds", R"({"integer": 1})");
  presetDefault(home, "notifications.delivery", R"({"string": "always"})");
  presetDefault(home, "notifications.events", R"({"array": [{"string": "command-failed"}]})");
  App app(home);
  std::optional<::Window> window;
  ASSERT_TRUE(pumpMainContextUntil([&] { return (window = x.windowOf(app.pid())).has_value(); }));
  x.focus(*window);
  ASSERT_TRUE(pumpMainContextUntil([&] { return x.markedPixels(*window) > 50; }));
  x.type("sleep 1.2; false\n");
  ASSERT_TRUE(pumpMainContextUntil([&] { return server.received().size() == 1; })) << "no notification";
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(pumpMainContextUntil([&] { return childrenOf(app.pid()).size() == 2; })) << "no second terminal";
  x.type("sleep 1.2; false\n");
  ASSERT_TRUE(pumpMainContextUntil([&] { return server.received().size() == 2; })) << "the second did not notify";
  // Past the quickest normal run, the shell's end closes its pane.
  ASSERT_TRUE(shellsPastQuickExit(app.pid()));
  x.type("exit\n");
  ASSERT_TRUE(pumpMainContextUntil([&] { return !server.closed().empty(); })) << "the notification stayed";
  EXPECT_EQ(server.closed(), std::vector<uint32_t>{server.received()[1].id});
  EXPECT_TRUE(pumpMainContextUntil([&] { return childrenOf(app.pid()).size() == 1; }));
}

}  // namespace
}  // namespace orvane::testing
