/*
 * Opens a terminal device, saves its attributes, switches it to raw mode, then starts the resize
 * support and the signal handlers; closing undoes this. Each step of opening that fails takes back
 * the earlier ones, so a caller that gets an error has nothing to close.
 */
#include "engine/tui/tty.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/base/log.h"
#include "engine/base/fd_writer.h"
#include "engine/base/operation_errno.h"
#include "engine/tui/tty_signals.h"
#include "engine/tui/winch_handler.h"

namespace plinket::tui {
namespace {

Error set_attributes_error(int error) {
  if (error == EIO) return Error::ProcessOrphaned;
  if (error == ENOTTY) return Error::NotATerminal;
  return Error::Unexpected;
}

int set_attributes(int fd, const termios& attributes) {
  while (tcsetattr(fd, TCSAFLUSH, &attributes) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void make_raw(termios& t) {
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A read waits, without a time limit, until at least one byte is there.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace

Result<Tty> tty_open(IoContext& io, std::span<uint8_t> writer_buffer) {
  return tty_open_path(io, "/dev/tty", writer_buffer);
}

Result<Tty> tty_open_path(IoContext& io, const char* path, std::span<uint8_t> writer_buffer) {
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail(operation_errno_error(ErrnoOperation::tty_open, errno));
  termios saved{};
  while (tcgetattr(fd, &saved) != 0) {
    if (errno == EINTR) continue;
    const Error error = errno == ENOTTY ? Error::NotATerminal : Error::Unexpected;
    close(fd);
    return fail(error);
  }
  termios raw = saved;
  make_raw(raw);
  if (const int error = set_attributes(fd, raw); error != 0) {
    close(fd);
    return fail(set_attributes_error(error));
  }
  if (auto started = winch_start(io); !started) {
    set_attributes(fd, saved);
    close(fd);
    return fail(started.error());
  }
  Tty tty;
  tty.io = &io;
  tty.saved_termios = saved;
  tty.fd = fd;
  tty.writer = fd_writer(fd, writer_buffer);
  // Comes after the last step that can fail, so no error path above has handlers to remove.
  tty_signals_install(fd, saved);
  return tty;
}

void tty_deinit(Tty& tty) {
  tui_winch_unregister();
  winch_stop();
  // The descriptor is -1 after a first call, so a second one doesn't touch the attributes or close
  // again.
  if (tty.fd < 0) return;
  // The handlers go before the descriptor is closed; otherwise a late signal would write to a
  // number that may by then belong to another file.
  tty_signals_remove();
  if (const int error = set_attributes(tty.fd, tty.saved_termios); error != 0) {
    log_error(kDefaultScope, "couldn't restore terminal: {}", set_attributes_error(error));
  }
  close(tty.fd);
  tty.fd = -1;
}

}  // namespace plinket::tui
