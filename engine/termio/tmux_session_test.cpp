// A real tmux server in control mode, on a socket of its own in a
// temporary folder, driven through the io handler as a program in the
// terminal would: its output goes through the DCS handler to the viewer,
// and what the viewer queues for the pseudo-terminal goes back to tmux.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/tmux/tmux_viewer.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

// Runs one tmux command to its end and returns what it printed.
std::string run_tmux(const std::vector<const char*>& argv, char* const* envp) {
  int output[2];
  if (pipe(output) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    execvpe("tmux", const_cast<char* const*>(argv.data()), envp);
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(output[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(output[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return text;
}

// A detached tmux session whose pane has printed "hello", with `tmux -C`
// attached to it over two pipes, its server's socket under `folder`. The
// text is on the pane before the control client attaches, so the viewer's
// captures find it: text arriving between the captures would land on the
// alternate screen they leave the pane on.
struct TmuxProcess {
  pid_t pid = -1;
  int to_tmux = -1;
  int from_tmux = -1;
  // Made before the forks: the children only exec.
  std::vector<std::string> env;
  std::vector<char*> envp;

  explicit TmuxProcess(const std::string& folder) {
    env.push_back("TMUX_TMPDIR=" + folder);
    for (char** entry = environ; *entry != nullptr; entry++) {
      std::string_view text = *entry;
      if (!text.starts_with("TMUX=") && !text.starts_with("TMUX_TMPDIR=")) env.emplace_back(text);
    }
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    run_tmux({"tmux", "-L", "plinket-test", "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24",
              "printf hello; exec sleep 60", nullptr},
             envp.data());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!run_tmux({"tmux", "-L", "plinket-test", "capture-pane", "-p", nullptr}, envp.data()).starts_with("hello")) {
      if (std::chrono::steady_clock::now() >= deadline) return;
      usleep(10'000);
    }
    const char* argv[] = {"tmux", "-L", "plinket-test", "-C", "attach-session", nullptr};
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
      execvpe("tmux", const_cast<char* const*>(argv), envp.data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    to_tmux = input[1];
    from_tmux = output[0];
  }
  ~TmuxProcess() {
    if (to_tmux >= 0) close(to_tmux);
    if (from_tmux >= 0) close(from_tmux);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    // The server outlives its clients; a test that failed early leaves it running.
    run_tmux({"tmux", "-L", "plinket-test", "kill-server", nullptr}, envp.data());
  }
  TmuxProcess(const TmuxProcess&) = delete;
  TmuxProcess& operator=(const TmuxProcess&) = delete;

  void write_all(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = write(to_tmux, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // What tmux wrote within the timeout; empty at its end or on timeout.
  std::string read_some(int timeout_ms) const {
    pollfd fd{.fd = from_tmux, .events = POLLIN, .revents = 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return {};
    char buffer[4096];
    ssize_t n = read(from_tmux, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
};

// A pseudo-terminal would turn each line feed into CR LF on the way out.
std::string as_from_a_pty(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Passes the viewer's queued commands to tmux.
void forward_commands(StreamFixture& f, const TmuxProcess& tmux) {
  constexpr std::string_view kOwned = "owned:";
  for (std::string& reply : f.replies()) {
    std::string_view bytes = reply;
    if (bytes.starts_with(kOwned)) bytes.remove_prefix(kOwned.size());
    tmux.write_all(bytes);
  }
}

std::string first_row(terminal::Terminal& terminal) {
  std::string row = terminal::probe_state(terminal).rows[0];
  return row.substr(0, row.find('|'));
}

// Mirrored: one window, its pane captured and its list-panes line applied
// (the captures leave the pane on its alternate screen, tmux's state puts it
// back on the primary one), the program's text on screen.
bool mirrored(terminal::Viewer& viewer) {
  if (viewer.state != terminal::ViewerState::running || command_queue_count(viewer.queue) > 0) return false;
  if (viewer.windows.size() != 1 || viewer.panes.count != 1) return false;
  terminal::ViewerPane& pane = terminal::indexed_map_values(viewer.panes)[0];
  return pane.terminal.active_key == terminal::ScreenKey::primary && first_row(pane.terminal) == "hello";
}

TEST(TmuxSessionTest, ViewerMirrorsARealTmuxSession) {
  // A tmux that quit early fails the test instead of killing it.
  signal(SIGPIPE, SIG_IGN);
  TempDir folder;
  StreamFixture f;
  TmuxProcess tmux(folder.str());
  ASSERT_GT(tmux.pid, 0);
  f.feed("\x1bP1000p");
  std::string log;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (f.handler().viewer != nullptr && !mirrored(*f.handler().viewer) &&
         std::chrono::steady_clock::now() < deadline) {
    std::string bytes = tmux.read_some(100);
    log += capture_log([&] { f.feed(as_from_a_pty(bytes)); });
    forward_commands(f, tmux);
  }
  ASSERT_NE(f.handler().viewer, nullptr) << log;
  terminal::Viewer& viewer = *f.handler().viewer;
  ASSERT_TRUE(mirrored(viewer)) << log;
  EXPECT_FALSE(viewer.version.empty());
  const terminal::ViewerWindow& window = viewer.windows[0];
  EXPECT_EQ(window.width, 80u);
  EXPECT_EQ(window.height, 24u);
  std::span<const uint64_t> ids = terminal::indexed_map_keys(viewer.panes);
  EXPECT_EQ(window.layout.kind, terminal::TmuxLayoutKind::pane);
  EXPECT_EQ(window.layout.content.pane, ids[0]);
  terminal::Terminal& pane = terminal::indexed_map_values(viewer.panes)[0].terminal;
  EXPECT_EQ(pane.cols, 80u);
  EXPECT_EQ(pane.rows, 24u);
  EXPECT_EQ(pane.active->cursor.x, 5u);
  EXPECT_EQ(log.find("defunct"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed"), std::string::npos) << log;

  tmux.write_all("kill-server\n");
  while (f.handler().viewer != nullptr && std::chrono::steady_clock::now() < deadline) {
    std::string bytes = tmux.read_some(100);
    if (bytes.empty()) break;
    f.feed(as_from_a_pty(bytes));
  }
  f.feed("\x1b\\");
  EXPECT_EQ(f.handler().viewer, nullptr);
}

}  // namespace
}  // namespace plinket::termio
