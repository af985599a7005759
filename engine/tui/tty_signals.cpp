/*
 * Keeps one process-wide record of the open terminal, and a handler that uses it to undo the
 * interface's modes when a terminating signal arrives. Installing fills the record before the
 * handlers go in, and the two note functions set flags that decide which extra sequences the
 * handler writes. Afterwards the handler puts the signal's earlier action back and raises the
 * signal again.
 */
#include "engine/tui/tty_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace plinket::tui {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The kitty keyboard flags were pushed on the alternate screen, so they are
// popped there, before it is left.
constexpr std::string_view kLeaveAltScreen = "\x1b[<u\x1b[H\x1b[J\x1b[?1049l";
constexpr std::string_view kModesOff =
    "\x1b[?25h\x1b[m\x1b[0 q\x1b[?1002;1003;1004;1006;1016l\x1b[?2004l\x1b[?2031l\x1b[?2048l";

struct SignalState {
  std::atomic<int> fd{-1};
  std::atomic<bool> alt_screen{false};
  std::atomic<bool> grapheme_clusters{false};
  termios saved{};
  struct sigaction previous[kSignalCount]{};
  bool installed[kSignalCount]{};
};

SignalState g_signals;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // With the descriptor non-blocking, a full terminal makes write fail with EAGAIN, and the rest
    // is dropped here.
    if (n <= 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

void restore_and_end(int signal) {
  // The exchange lets one handler claim the restore: a second one, on another thread, gets -1 and
  // goes straight to ending the process.
  const int fd = g_signals.fd.exchange(-1);
  if (fd >= 0) {
    // A terminal that reads nothing (stopped, or its window frozen) must
    // not keep the process from ending: nothing here waits for it.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (g_signals.alt_screen.load()) write_all(fd, kLeaveAltScreen);
    write_all(fd, kModesOff);
    if (g_signals.grapheme_clusters.load()) write_all(fd, "\x1b[?2027l");
    tcflush(fd, TCIFLUSH);
    // TCSANOW applies at once; the variants that first wait for output to drain could hang on a
    // stopped terminal.
    while (tcsetattr(fd, TCSANOW, &g_signals.saved) != 0 && errno == EINTR) {
    }
  }
  struct sigaction earlier {};
  earlier.sa_handler = SIG_DFL;
  for (int i = 0; i < kSignalCount; i++) {
    if (kSignals[i] == signal && g_signals.installed[i]) earlier = g_signals.previous[i];
  }
  sigaction(signal, &earlier, nullptr);
  // Blocked while this handler runs; delivered with the earlier action once
  // it returns.
  raise(signal);
}

}  // namespace

void tty_signals_install(int fd, const termios& saved) {
  // Without this, a second install would record restore_and_end itself as the earlier action, and
  // raising the signal would run it again.
  tty_signals_remove();
  g_signals.saved = saved;
  g_signals.alt_screen.store(false);
  g_signals.grapheme_clusters.store(false);
  g_signals.fd.store(fd);
  for (int i = 0; i < kSignalCount; i++) {
    struct sigaction previous {};
    // A null new action only reads the current one, so an ignored signal is passed over untouched.
    if (sigaction(kSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = restore_and_end;
    sigemptyset(&action.sa_mask);
    // Blocks the other signals too, so none of them interrupts a restore halfway on the same
    // thread.
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    if (sigaction(kSignals[i], &action, &g_signals.previous[i]) == 0) g_signals.installed[i] = true;
  }
}

void tty_signals_remove() {
  for (int i = 0; i < kSignalCount; i++) {
    if (!g_signals.installed[i]) continue;
    sigaction(kSignals[i], &g_signals.previous[i], nullptr);
    g_signals.installed[i] = false;
  }
  g_signals.fd.store(-1);
  g_signals.alt_screen.store(false);
  g_signals.grapheme_clusters.store(false);
}

void tty_signals_note_alt_screen(bool on) { g_signals.alt_screen.store(on); }

void tty_signals_note_grapheme_clusters(bool on) { g_signals.grapheme_clusters.store(on); }

}  // namespace plinket::tui
