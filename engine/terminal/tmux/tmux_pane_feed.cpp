#include "engine/terminal/tmux/tmux_pane_feed.h"

#include <array>
#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/tmux/tmux_response.h"

namespace plinket::terminal {
namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The byte of a "\ooo" escape at `at`, or nothing when there is none.
std::optional<char> octal_escape(std::string_view data, size_t at) {
  if (data.size() - at < 4 || data[at] != '\\' || data[at + 1] > '3') return std::nullopt;
  if (!is_octal(data[at + 1]) || !is_octal(data[at + 2]) || !is_octal(data[at + 3])) return std::nullopt;
  return static_cast<char>((data[at + 1] - '0') * 64 + (data[at + 2] - '0') * 8 + (data[at + 3] - '0'));
}

// tmux writes every byte below a space, and the backslash, as "\ooo".
void feed_unescaped(TerminalStream& stream, std::string_view data) {
  if (data.find('\\') == std::string_view::npos) return stream_next_slice(stream, data);
  std::array<char, kStreamPieceBytes> piece;
  size_t used = 0;
  for (size_t i = 0; i < data.size(); i++) {
    std::optional<char> escaped = octal_escape(data, i);
    piece[used++] = escaped.value_or(data[i]);
    if (escaped) i += 3;
    if (used == piece.size()) {
      stream_next_slice(stream, std::string_view(piece.data(), used));
      used = 0;
    }
  }
  if (used > 0) stream_next_slice(stream, std::string_view(piece.data(), used));
}

// A capture answer goes through a stream of its own, so that a sequence the
// live output left open does not swallow it.
void feed_temporary(Terminal& terminal, std::string_view data) {
  TerminalStream stream;
  stream.handler.terminal = &terminal;
  stream_next_slice(stream, data);
  stream_terminal_deinit(stream);
}

// The pane on the chosen screen, or null (logged) when it is not tracked.
Result<ViewerPane*> capture_target(Viewer& viewer, bool alternate, uint64_t pane_id, std::string_view what) {
  ViewerPane* pane = indexed_map_get(viewer.panes, pane_id);
  if (pane == nullptr) {
    log_info(kTmuxViewerLogScope, "received pane {} for untracked pane id={}", what, pane_id);
    return nullptr;
  }
  auto switched = terminal_switch_screen(pane->terminal, alternate ? ScreenKey::alternate : ScreenKey::primary);
  if (!switched) return fail(switched.error());
  return pane;
}

}  // namespace

Result<void> tmux_pane_feed_output(Viewer& viewer, uint64_t pane_id, std::string_view data) {
  ViewerPane* pane = indexed_map_get(viewer.panes, pane_id);
  if (pane == nullptr) {
    log_info(kTmuxViewerLogScope, "received output for untracked pane id={}", pane_id);
    return {};
  }
  if (pane->stream == nullptr) {
    pane->stream = viewer.allocator.create<TerminalStream>();
    if (pane->stream == nullptr) return fail(Error::OutOfMemory);
  }
  pane->stream->handler.terminal = &pane->terminal;
  feed_unescaped(*pane->stream, data);
  return {};
}

Result<void> tmux_pane_feed_history(Viewer& viewer, bool alternate, uint64_t pane_id, std::string_view data) {
  auto pane = capture_target(viewer, alternate, pane_id, "history");
  if (!pane) return fail(pane.error());
  if (*pane == nullptr) return {};
  Terminal& terminal = (*pane)->terminal;
  feed_temporary(terminal, data);
  terminal_carriage_return(terminal);
  for (uint16_t row = 0; row < terminal.rows; row++) {
    if (auto indexed = terminal_index(terminal); !indexed) return indexed;
  }
  terminal_set_cursor_pos(terminal, 1, 1);
  return {};
}

Result<void> tmux_pane_feed_visible(Viewer& viewer, bool alternate, uint64_t pane_id, std::string_view data) {
  auto pane = capture_target(viewer, alternate, pane_id, "visible");
  if (!pane) return fail(pane.error());
  if (*pane == nullptr) return {};
  Terminal& terminal = (*pane)->terminal;
  terminal_erase_display(terminal, EraseDisplayMode::complete, false);
  terminal_set_cursor_pos(terminal, 1, 1);
  feed_temporary(terminal, data);
  return {};
}

}  // namespace plinket::terminal
