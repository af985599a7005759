#include "engine/cli/cli_inline.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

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

// Grapheme clustering (mode 2027) as the terminal has it before the rows.
enum class ClusterMode { unknown, on, off };

// The end of the device attributes' answer (ESC "[?", digits and ";", "c")
// in `reply`, or npos.
size_t device_attributes_end(std::string_view reply) {
  for (size_t at = reply.find("\x1b[?"); at != std::string_view::npos; at = reply.find("\x1b[?", at + 1)) {
    size_t end = at + 3;
    while (end < reply.size() && ((reply[end] >= '0' && reply[end] <= '9') || reply[end] == ';')) ++end;
    if (end < reply.size() && reply[end] == 'c') return end;
  }
  return std::string_view::npos;
}

// Asks with the device attributes behind the mode request: every terminal
// answers those, so one that does not know the mode ends the wait at once.
// A terminal that answers nothing within the second that the full-screen
// actions give their questions counts as unknown.
ClusterMode cluster_mode(tui::Tty& tty) {
  if (!byte_writer_write_text(tty.writer, "\x1b[?2027$p\x1b[c") || !byte_writer_flush(tty.writer)) {
    return ClusterMode::unknown;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
  std::string reply;
  while (device_attributes_end(reply) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || reply.size() > 4096) return ClusterMode::unknown;
    pollfd ready{tty.fd, POLLIN, 0};
    const int polled = poll(&ready, 1, int(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return ClusterMode::unknown;
    char bytes[256];
    const ssize_t n = read(tty.fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return ClusterMode::unknown;
    reply.append(bytes, size_t(n));
  }
  constexpr std::string_view kReport = "\x1b[?2027;";
  const size_t at = reply.find(kReport);
  if (at == std::string::npos) return ClusterMode::unknown;
  const std::string_view setting = std::string_view(reply).substr(at + kReport.size());
  if (setting.size() < 3 || setting.substr(1, 2) != "$y") return ClusterMode::unknown;
  switch (setting[0]) {
    case '1':
    case '3':
      return ClusterMode::on;
    case '2':
    case '4':
      return ClusterMode::off;
    default:
      return ClusterMode::unknown;
  }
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
  // Clustering already on stays on: the shell's later lines are laid out
  // with it.
  const bool switch_clusters = cluster_mode(*tty) != ClusterMode::on;
  Result<void> printed;
  if (switch_clusters) printed = byte_writer_write_text(tty->writer, "\x1b[?2027h");
  if (printed) printed = size_and_print(*tty, ui, allocator, rows);
  Result<void> flushed = byte_writer_flush(tty->writer);
  Result<void> closed;
  if (switch_clusters) closed = byte_writer_write_text(tty->writer, "\x1b[?2027l");
  Result<void> reset = tui::tui_reset_state(ui, {allocator, true}, tty->writer);
  if (closed) closed = byte_writer_flush(tty->writer);
  tui::tty_deinit(*tty);
  if (!printed) return printed;
  if (!flushed) return flushed;
  if (!closed) return closed;
  return reset;
}

}  // namespace plinket::cli
