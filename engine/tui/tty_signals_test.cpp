#include "engine/tui/tty_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/tui/tty.h"
#include "engine/tui/tty_test_util.h"

namespace plinket::tui {
namespace {

using test::PtyChild;

// How the child ended, and whether it left the terminal in canonical mode.
struct Ending {
  int signal = 0;
  bool canonical = false;
};
Ending wait_for(PtyChild& child) {
  const int status = test::pty_child_reap(child);
  termios now{};
  const bool read = tcgetattr(child.master, &now) == 0;
  close(child.master);
  return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, read && (now.c_lflag & ICANON) != 0};
}

TEST(TtySignalsTest, ASignalRestoresTheTerminalAndEndsTheProcess) {
  const struct {
    int signal;
    bool alt_screen;
  } cases[] = {{SIGTERM, true}, {SIGTERM, false}, {SIGQUIT, true}};
  for (const auto [signal, alt_screen] : cases) {
    SCOPED_TRACE(std::string(strsignal(signal)) + (alt_screen ? ", alternate screen" : ", inline"));
    PtyChild child = test::pty_child_start([signal, alt_screen] {
      IoContext io;
      auto tty = tty_open(io, {});
      if (!tty) return 1;
      if (alt_screen) tty_signals_note_alt_screen(true);
      [[maybe_unused]] auto n = write(tty->fd, "ready", 5);
      raise(signal);
      return 2;
    });
    ASSERT_GT(child.pid, 0);
    const Ending ending = wait_for(child);
    EXPECT_EQ(ending.signal, signal) << child.output;
    EXPECT_TRUE(ending.canonical) << "left in raw mode";
    const std::string after = child.output.substr(child.output.find("ready"));
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos) << "the cursor stays hidden";
    // Leaving a screen never entered would move the shell's cursor.
    EXPECT_EQ(after.find("\x1b[?1049l") != std::string::npos, alt_screen);
  }
}

// The terminal's output is full and nobody reads it: the restore gives up
// on what does not fit rather than keep the process alive.
TEST(TtySignalsTest, ASignalEndsTheProcessThoughTheTerminalReadsNothing) {
  PtyChild child = test::pty_child_start([] {
    IoContext io;
    auto tty = tty_open(io, {});
    if (!tty) return 1;
    const int full = open("/dev/tty", O_WRONLY | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(full, block.data(), block.size()) > 0) {
    }
    raise(SIGTERM);
    return 2;
  });
  ASSERT_GT(child.pid, 0);
  // Nothing reads the pty: a restore that waited for the terminal would
  // hang here, and the test with it.
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  close(child.master);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(TtySignalsTest, AnIgnoredSignalStaysIgnoredAndClosingRemovesTheHandlers) {
  PtyChild child = test::pty_child_start([] {
    signal(SIGHUP, SIG_IGN);
    IoContext io;
    auto tty = tty_open(io, {});
    if (!tty) return 1;
    raise(SIGHUP);
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    if (term.sa_handler == SIG_DFL) return 2;
    tty_deinit(*tty);
    sigaction(SIGTERM, nullptr, &term);
    return term.sa_handler == SIG_DFL ? 0 : 3;
  });
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(test::pty_child_wait(child), 0) << child.output;
}

}  // namespace
}  // namespace plinket::tui
