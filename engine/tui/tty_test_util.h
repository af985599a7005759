// A test body run in a child process whose controlling terminal is a fresh
// pseudo-terminal, so that "/dev/tty" is a real terminal the test owns. The
// parent holds the master side: it reads what the child draws, types input
// and changes the window size.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace plinket::tui::test {

struct PtyChild {
  int master = -1;
  pid_t pid = -1;
  std::string output;  // everything read from the master so far
};

// The body runs after setsid with the pty's slave as its standard input and
// output and, when `controlling`, as its controlling terminal; its result is
// the exit code.
inline PtyChild pty_child_start(const std::function<int()>& body, bool controlling = true) {
  PtyChild child;
  child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0) return child;
  char name[128];
  if (ptsname_r(child.master, name, sizeof name) != 0) return child;
  winsize size{24, 80, 640, 480};
  ioctl(child.master, TIOCSWINSZ, &size);
  child.pid = fork();
  if (child.pid == 0) {
    setsid();
    const int slave = open(name, controlling ? O_RDWR : O_RDWR | O_NOCTTY);
    if (slave < 0 || (controlling && ioctl(slave, TIOCSCTTY, 0) != 0)) _exit(100);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    if (slave > STDOUT_FILENO) close(slave);
    _exit(body());
  }
  return child;
}

// Reads from the master until `marker` has arrived (true) or five seconds pass.
inline bool pty_child_read_until(PtyChild& child, std::string_view marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (child.output.find(marker) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char bytes[4096];
    const ssize_t n = read(child.master, bytes, sizeof bytes);
    if (n <= 0) return false;
    child.output.append(bytes, size_t(n));
  }
  return true;
}

inline void pty_child_type(PtyChild& child, std::string_view bytes) {
  [[maybe_unused]] auto written = write(child.master, bytes.data(), bytes.size());
}

inline void pty_child_resize(PtyChild& child, unsigned short rows, unsigned short cols) {
  winsize size{rows, cols, 0, 0};
  ioctl(child.master, TIOCSWINSZ, &size);
}

// Waits for the child, draining its output so it never blocks, and returns
// its wait status; the pty stays open. A child still running after a minute
// is killed, so that a hang fails the test rather than the run.
inline int pty_child_reap(PtyChild& child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto drain = [&](int timeout_ms) {
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t n = read(child.master, bytes, sizeof bytes);
    if (n > 0) child.output.append(bytes, size_t(n));
    return n > 0;
  };
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      child.output += "\n[the child did not exit within 60 s and was killed]\n";
      break;
    }
    drain(50);
  }
  // What the child wrote just before it exited is still in the pty.
  while (drain(0)) {
  }
  return status;
}

// As pty_child_reap, then closes the pty; the child's exit code, -1 when it
// did not exit normally.
inline int pty_child_wait(PtyChild& child) {
  const int status = pty_child_reap(child);
  close(child.master);
  child.master = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plinket::tui::test
