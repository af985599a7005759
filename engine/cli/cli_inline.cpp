#include "engine/cli/cli_inline.h"

#include <sys/ioctl.h>

#include <array>
#include <cerrno>

#include "engine/tui/tui_query.h"

namespace plinket::cli {

namespace {

Result<void> size_and_print(tui::Tty& tty, tui::Tui& ui, const Allocator& allocator, CliInlineRows rows) {
  winsize size{};
  errno = 0;
  if (ioctl(tty.fd, TIOCGWINSZ, &size) != 0 && errno != 0) return fail(Error::IoctlError);
  const tui::TuiWindowSize window{size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
  if (auto r = tui::tui_resize(ui, allocator, tty.writer, window); !r) return r;
  return rows.print(rows.ctx, tty, ui);
}

}  // namespace

Result<void> cli_inline_print(IoContext& io, const Allocator& allocator, std::span<char* const> environment,
                              CliInlineRows rows) {
  std::array<uint8_t, 1024> buffer;
  auto tty = tui::tty_open(io, buffer);
  if (!tty) return fail(tty.error());
  tui::Tui ui;
  // NO_COLOR and the terminals that need SGR with semicolons count here as
  // in the full-screen actions; the size below copies the width method.
  ui.env = environment;
  tui::tui_apply_environment(ui);
  Result<void> printed = byte_writer_write_text(tty->writer, "\x1b[?2027h");
  if (printed) printed = size_and_print(*tty, ui, allocator, rows);
  Result<void> flushed = byte_writer_flush(tty->writer);
  Result<void> closed = byte_writer_write_text(tty->writer, "\x1b[?2027l");
  Result<void> reset = tui::tui_reset_state(ui, {allocator, true}, tty->writer);
  if (closed) closed = byte_writer_flush(tty->writer);
  tui::tty_deinit(*tty);
  if (!printed) return printed;
  if (!flushed) return flushed;
  if (!closed) return closed;
  return reset;
}

}  // namespace plinket::cli
