#include "engine/termio/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/base/log.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/exec.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "pty";

uint16_t clamp_u16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 65535)); }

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
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &window) != 0) return fail(Error::OpenptyFailed);
  set_master_cloexec(pty.master);
  termios attributes{};
  bool ok = tcgetattr(pty.master, &attributes) == 0;
  if (ok) {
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
  pty.master = -1;
  pty.slave = -1;
}

uint64_t pty_output_mark(int master, const std::atomic<uint64_t>& taken) {
  // A read between the two loads moves bytes from one count to the other;
  // a mark taken across one could end up short by them, so take it again.
  uint64_t before = 0;
  int held = 0;
  for (int attempt = 0; attempt < 4; attempt++) {
    before = taken.load(std::memory_order_acquire);
    held = 0;
    if (ioctl(master, FIONREAD, &held) != 0) held = 0;
    if (taken.load(std::memory_order_acquire) == before) break;
  }
  return before + static_cast<uint64_t>(std::max(held, 0));
}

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
  if (ioctl(master, TIOCSWINSZ, &window) != 0) return fail(Error::IoctlFailed);
  return {};
}

}  // namespace plinket::termio
