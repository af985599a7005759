/*
 * Wraps the system calls for a pseudo-terminal pair, from opening and sizing it to asking how much
 * it has output and who runs in its foreground. Failing to open or resize is returned as an error;
 * the queries fall back to a plain answer such as none, false or a zero count. Descriptors are -1
 * while closed, and the name lookup caches its answer inside the Pty.
 */
#include "engine/termio/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/exec.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "pty";

// The kernel's pixel fields have 16 bits: 70000 becomes 65535 here, where a bare cast would wrap
// it to 4464.
uint16_t clamp_u16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 65535)); }

// Without the flag a program started by exec would inherit the master. The present flags are read
// first so that setting this one keeps the others.
void set_master_cloexec(int master) {
  int flags = fcntl(master, F_GETFD);
  if (flags < 0) {
    log_warn(kScope, "error getting flags for master fd err={}", errno_name(errno));
    return;
  }
  if (fcntl(master, F_SETFD, flags | FD_CLOEXEC) < 0) {
    log_warn(kScope, "error setting CLOEXEC on master fd err=E.{}", errno_name_short(errno));
  }
}

winsize window_of(const ExecSize& size) {
  winsize window{};
  window.ws_row = size.rows;
  window.ws_col = size.columns;
  window.ws_xpixel = clamp_u16(size.width_px);
  window.ws_ypixel = clamp_u16(size.height_px);
  return window;
}

}  // namespace

Result<Pty> pty_open(const ExecSize& size) {
  winsize window = window_of(size);
  Pty pty;
  // Passing the window here gives the terminal its size before a program can ask for it.
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &window) != 0) return fail(Error::OpenptyFailed);
  set_master_cloexec(pty.master);
  termios attributes{};
  bool ok = tcgetattr(pty.master, &attributes) == 0;
  if (ok) {
    // Tells the kernel's line editing that input is UTF-8, so an erase removes a whole character
    // and not just its last byte.
    attributes.c_iflag |= IUTF8;
    ok = tcsetattr(pty.master, TCSANOW, &attributes) == 0;
  }
  if (!ok) {
    pty_close(pty);
    return fail(Error::OpenptyFailed);
  }
  return pty;
}

void pty_close(Pty& pty) {
  if (pty.master >= 0) close(pty.master);
  if (pty.slave >= 0) close(pty.slave);
  // Resetting to -1 keeps a second call from closing a number the system may have given to another
  // file since.
  pty.master = -1;
  pty.slave = -1;
}

uint64_t pty_output_mark(int master, const std::atomic<uint64_t>& taken) {
  // A read between the two loads moves bytes from one count to the other;
  // a mark taken across one could end up short by them, so take it again.
  uint64_t before = 0;
  int held = 0;
  // With 2 bytes taken and 3 held the mark is 5. If those 2 were read after the first load, 0 + 3
  // would fall short. After four tries the last pair is used anyway, so a busy reader cannot hold
  // the caller up.
  for (int attempt = 0; attempt < 4; attempt++) {
    before = taken.load(std::memory_order_acquire);
    held = 0;
    if (ioctl(master, FIONREAD, &held) != 0) held = 0;
    if (taken.load(std::memory_order_acquire) == before) break;
  }
  return before + static_cast<uint64_t>(std::max(held, 0));
}

// The cached name views this Pty's own name_buffer, so it must not be used after that object is
// gone.
std::optional<std::string_view> pty_tty_name(Pty& pty) {
  if (pty.name) return pty.name;
  if (int rc = ptsname_r(pty.master, pty.name_buffer.data(), pty.name_buffer.size()); rc != 0) {
    log_warn(kScope, "error getting tty name err={}", errno_name(rc));
    return std::nullopt;
  }
  pty.name = std::string_view(pty.name_buffer.data());
  return pty.name;
}

Result<void> pty_set_size(int master, const ExecSize& size) {
  winsize window = window_of(size);
  // A changed size also makes the kernel send SIGWINCH to the foreground group.
  if (ioctl(master, TIOCSWINSZ, &window) != 0) return fail(Error::IoctlFailed);
  return {};
}

bool pty_foreground_runs_remote_client(int master) {
  const pid_t group = master < 0 ? -1 : tcgetpgrp(master);
  if (group <= 0) return false;
  static constexpr std::array<std::string_view, 4> kClients{"ssh", "mosh-client", "mosh", "et"};
  std::error_code error;
  // The error_code forms end the scan on a failure instead of throwing.
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] < '0' || name[0] > '9') continue;
    std::FILE* file = std::fopen((it->path() / "stat").c_str(), "re");
    // A process may exit between the listing and the open; it is passed over.
    if (file == nullptr) continue;
    std::array<char, 512> buffer{};
    const size_t read = std::fread(buffer.data(), 1, buffer.size() - 1, file);
    std::fclose(file);
    // "pid (comm) state ppid pgrp ...": the name may hold spaces and
    // parentheses, so it ends at the last ")".
    const std::string_view stat(buffer.data(), read);
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
    const std::string_view comm = stat.substr(open + 1, close - open - 1);
    // The whole name must match, so "sshd" is not taken for "ssh".
    if (std::find(kClients.begin(), kClients.end(), comm) == kClients.end()) continue;
    // After the state and the parent's id comes the group.
    size_t at = close + 1;
    // In "7 (ssh) S 5 9 ..." the search starts at the space after ")", moves to the one after S,
    // then to the one after 5, so the number read next is the group, 9.
    for (int field = 0; field < 2 && at != std::string_view::npos; ++field) at = stat.find(' ', at + 1);
    if (at == std::string_view::npos) continue;
    pid_t member = 0;
    const char* first = stat.data() + at + 1;
    if (std::from_chars(first, stat.data() + stat.size(), member).ec == std::errc() && member == group) return true;
  }
  return false;
}

}  // namespace plinket::termio
