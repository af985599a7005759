/*
 * Checks terminal opening, raw mode, input discarding and window-size handlers against a real
 * pseudo-terminal. A test hands its body to pty_child_start, which forks; the body works on the
 * child's terminal while the parent types, resizes and reads on the master side. A failed gtest
 * assertion in the child would not reach the parent, so the body returns zero or a number that
 * tells which step failed, and pty_child_wait passes it back. Where order matters, the child
 * writes "ready" and the parent waits for that before it acts.
 */
#include "engine/tui/tty.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/tui/tty_test_util.h"
#include "engine/tui/winch_handler.h"

namespace plinket::tui {
namespace {

using test::PtyChild;

// The descriptor opendir itself holds is counted too, so a result means something only when
// compared with another result of this function.
int open_fd_count() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

// Polls `done` for up to five seconds.
template <typename F>
bool eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Uses write rather than stdio because the child ends through _exit, which flushes no stdio
// buffers.
void say(const char* text) { [[maybe_unused]] auto n = write(STDOUT_FILENO, text, strlen(text)); }

TEST(TtyTest, DrawsOnTheTerminalInRawModeWithOutputRedirected) {
  PtyChild child = test::pty_child_start([] {
    // With standard input and output on /dev/null, the text can reach the pty only through the
    // descriptor that tty_open gets for itself.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    IoContext io;
    uint8_t buffer[16];
    auto tty = tty_open(io, buffer);
    if (!tty) return 1;
    termios now{};
    tcgetattr(tty->fd, &now);
    if ((now.c_lflag & (ICANON | ECHO | ISIG)) != 0 || (now.c_oflag & OPOST) != 0) return 2;
    // More than the buffer holds, and a newline that raw mode leaves alone.
    if (!byte_writer_write_text(tty->writer, "drawn on the terminal\n") || !byte_writer_flush(tty->writer)) return 3;
    const int fd = tty->fd;
    tty_deinit(*tty);
    if (fcntl(fd, F_GETFD) != -1) return 4;  // closed
    // Terminal settings belong to the terminal and not to one descriptor, so a second open shows
    // whether tty_deinit brought canonical mode back.
    const int again = open("/dev/tty", O_RDWR);
    tcgetattr(again, &now);
    return (now.c_lflag & ICANON) != 0 ? 0 : 5;
  });
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(test::pty_child_wait(child), 0);
  EXPECT_NE(child.output.find("drawn on the terminal\n"), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("drawn on the terminal\r\n"), std::string::npos);
}

TEST(TtyTest, FailsWithoutATerminal) {
  PtyChild child = test::pty_child_start([] {
    IoContext io;
    auto no_ctty = tty_open(io, {});
    if (no_ctty || no_ctty.error() != Error::NoDevice) return 1;
    // Taken just before the second failure: tty_open_path has to open /dev/null to find out that
    // it is no terminal, and must close it again.
    const int before = open_fd_count();
    auto not_tty = tty_open_path(io, "/dev/null", {});
    if (not_tty || not_tty.error() != Error::NotATerminal) return 2;
    return open_fd_count() == before ? 0 : 3;
  }, /*controlling=*/false);
  EXPECT_EQ(test::pty_child_wait(child), 0);
}

TEST(TtyTest, DiscardsInputTypedBeforeOpening) {
  PtyChild child = test::pty_child_start([] {
    pollfd typed{STDIN_FILENO, POLLIN, 0};
    // The terminal is still in canonical mode here, where input becomes readable once its newline
    // is in.
    if (poll(&typed, 1, 5000) != 1) return 1;  // the early line has arrived
    IoContext io;
    auto tty = tty_open(io, {});
    if (!tty) return 2;
    say("ready");
    char key = 0;
    // Had the early line survived the opening, this byte would be 'e'. The 'x' comes without a
    // newline, so the read also depends on canonical mode being off.
    if (read(tty->fd, &key, 1) != 1) return 3;
    tty_deinit(*tty);
    return key == 'x' ? 0 : 4;
  });
  test::pty_child_type(child, "early\n");
  ASSERT_TRUE(test::pty_child_read_until(child, "ready"));
  test::pty_child_type(child, "x");
  EXPECT_EQ(test::pty_child_wait(child), 0);
}

// One slot more than the limit: the last belongs to the handler that is refused and must stay at
// zero.
std::atomic<int> g_calls[kWinchHandlerLimit + 1];
void count_call(void* context) { static_cast<std::atomic<int>*>(context)->fetch_add(1); }

TEST(TtyTest, WindowSizeChangesRunEveryRegisteredHandler) {
  PtyChild child = test::pty_child_start([] {
    IoContext io;
    auto tty = tty_open(io, {});
    if (!tty) return 1;
    for (int i = 0; i < kWinchHandlerLimit; i++) {
      if (!winch_handler_add(&g_calls[i], count_call)) return 2;
    }
    auto ninth = winch_handler_add(&g_calls[kWinchHandlerLimit], count_call);
    if (ninth || ninth.error() != Error::OutOfMemory) return 3;
    // The handlers must be in place before this goes out, because SIGWINCH is ignored by default
    // and an earlier resize would be lost.
    say("ready");
    const bool all_ran = eventually([] {
      for (int i = 0; i < kWinchHandlerLimit; i++) {
        if (g_calls[i].load() == 0) return false;
      }
      return true;
    });
    if (!all_ran || g_calls[kWinchHandlerLimit].load() != 0) return 4;
    winch_handler_remove(&g_calls[0], count_call);
    // The handlers after the first are still registered at this point, so this checks that one
    // call drops them all.
    tui_winch_unregister();
    struct sigaction now {};
    sigaction(SIGWINCH, nullptr, &now);
    if (now.sa_handler != SIG_DFL) return 5;
    tty_deinit(*tty);
    return 0;
  });
  ASSERT_TRUE(test::pty_child_read_until(child, "ready"));
  test::pty_child_resize(child, 30, 100);
  EXPECT_EQ(test::pty_child_wait(child), 0);
}

TEST(TtyTest, LastHandlerRemovedRestoresTheDefaultAction) {
  PtyChild child = test::pty_child_start([] {
    int context = 0;
    if (!winch_handler_add(&context, count_call)) return 1;
    struct sigaction now {};
    // A null new action makes sigaction report the current one without changing it.
    sigaction(SIGWINCH, nullptr, &now);
    if (now.sa_handler == SIG_DFL) return 2;
    winch_handler_remove(&context, nullptr);  // no match: stays
    sigaction(SIGWINCH, nullptr, &now);
    if (now.sa_handler == SIG_DFL) return 3;
    winch_handler_remove(&context, count_call);
    sigaction(SIGWINCH, nullptr, &now);
    return now.sa_handler == SIG_DFL ? 0 : 4;
  });
  EXPECT_EQ(test::pty_child_wait(child), 0);
}

}  // namespace
}  // namespace plinket::tui
