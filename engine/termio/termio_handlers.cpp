/*
 * Answers requests on the io thread by reading the terminal, the config or the surface size and
 * queueing reply bytes for the pty through the two queue() overloads. The two reports run under a
 * mutex the caller already holds, while the grant, the clear and the focus change lock it
 * themselves. These last two release it before they queue anything. State shared with the stream
 * handler, such as the modes, the screens and the clipboard grants, is touched only under that
 * mutex.
 */
#include "engine/termio/termio_handlers.h"

#include <array>

#include "engine/terminal/kitty/kitty_gfx_delete.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/stream_terminal_reports.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/termio/handler_clipboard_grants.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/io_timers.h"
#include "engine/termio/surface_grid.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kDark = "\x1b[?997;1n";
constexpr std::string_view kLight = "\x1b[?997;2n";
constexpr std::string_view kFormFeed = "\x0c";
constexpr std::string_view kFocusIn = "\x1b[I";
constexpr std::string_view kFocusOut = "\x1b[O";

// Indexed by the style byte of the request, so the order is part of the message format: style 3
// picks text_area_chars. The array's size is also the bound that termio_size_report checks.
constexpr std::array<terminal::SizeReportKind, 5> kSizeReportStyles = {
    terminal::kSizeReportInBand, terminal::SizeReportKind::text_area_pixels, terminal::SizeReportKind::cell_pixels,
    terminal::SizeReportKind::text_area_chars, terminal::SizeReportKind::screen_chars};

Result<void> queue(IoThreadData& data, std::span<const uint8_t> bytes) {
  return io_writer_queue_bytes(data.allocator, &data, bytes, false);
}

Result<void> queue(IoThreadData& data, std::string_view text) {
  return queue(data, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Either sign is enough: a mark on the cursor's row, or a semantic kind set on the cursor itself,
// which holds even where the row carries no mark.
bool at_prompt(const terminal::Screen& screen) {
  return screen.cursor.page_row->semantic_prompt != terminal::SemanticPrompt::none ||
         screen.cursor.semantic_content != 0;
}

}  // namespace

Result<void> termio_color_scheme_report(IoThreadData& data, bool force) {
  const terminal::Terminal& terminal = *data.renderer_state->terminal;
  if (!force && !terminal::modes_get(terminal.modes, terminal::Mode::report_color_scheme)) return {};
  return queue(data, termio_config_dark(data.termio->config) ? kDark : kLight);
}

Result<void> termio_size_report(IoThreadData& data, uint8_t style) {
  // Comes before the table is indexed; 5 is the first style refused.
  if (style >= kSizeReportStyles.size()) return fail(Error::InvalidValue);
  const runtime::SurfaceSize& size = data.termio->size;
  // The grid is worked out from the surface's pixel size, not read from the terminal. A 50 pixel
  // area with 100 pixel cells still counts as 1 row and 1 column.
  SurfaceGrid grid = surface_grid(size);
  terminal::TerminalSize report{.cell_width_px = size.cell_width,
                                .cell_height_px = size.cell_height,
                                .rows = grid.rows,
                                .columns = grid.columns};
  std::array<uint8_t, 1024> buffer;
  terminal::ReplyWriter writer(buffer);
  // A failed encoding returns before anything is queued, so the program never gets part of a
  // reply.
  if (auto encoded = terminal::size_report_encode(writer, kSizeReportStyles[style], report); !encoded) return encoded;
  return queue(data, {writer.data, writer.length});
}

Result<void> termio_record_clipboard_grant(IoThreadData& data, std::span<const uint8_t> name, bool write) {
  TermioStreamHandler& handler = data.termio->stream.handler;
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  // The result is kept until the mutex is released, so a failure unlocks too. The grant is made
  // with handler.alloc, which termio_stream_handler_deinit also passes when it clears the grants.
  auto recorded = handler_clipboard_grant_permanent(handler.kitty_clipboard_grants, handler.alloc, name,
                                                     write ? ClipboardGrantKind::write : ClipboardGrantKind::read);
  futex_mutex_unlock(mutex);
  return recorded;
}

Result<void> termio_clear_screen(IoThreadData& data, bool history) {
  FutexMutex* mutex = data.renderer_state->mutex;
  terminal::Terminal& terminal = *data.renderer_state->terminal;
  futex_mutex_lock(mutex);
  if (terminal.active_key == terminal::ScreenKey::alternate) {
    futex_mutex_unlock(mutex);
    return {};
  }
  terminal::Screen& screen = *terminal.active;
  terminal::screen_clear_selection(screen);
  // Read once, before the erases can change the cursor's row, because both tests below must take
  // the same branch.
  const bool prompt = at_prompt(screen);
  // At a prompt the complete erase scrolls the screen into the history, so
  // the history is emptied after it.
  if (prompt) terminal::terminal_erase_display(terminal, terminal::EraseDisplayMode::complete, false);
  if (history) terminal::terminal_erase_display(terminal, terminal::EraseDisplayMode::scrollback, false);
  if (prompt) {
    // The prompt path ends here, so the row erase and the image deletion below do not run for it.
    futex_mutex_unlock(mutex);
    return queue(data, kFormFeed);
  }
  // With the cursor on row 3, rows 0 to 2 go and its row becomes the first. Row 0 must be skipped,
  // as y - 1 would wrap round to the largest uint32_t.
  if (screen.cursor.y > 0) {
    terminal::page_list_erase_rows(screen.pages, terminal::Point{.x = 0, .y = 0},
                                   terminal::Point{.x = 0, .y = uint32_t{screen.cursor.y} - 1u});
    // The cursor holds a pointer to its row, which has to be found again once rows have been
    // erased.
    terminal::screen_cursor_reload(screen);
    screen.images.revision += 1;
  }
  // Runs for a cursor on row 0 as well; delete_images drops the stored images along with their
  // placements.
  terminal::kitty_gfx_delete(screen.images, screen.allocator, terminal,
                             terminal::KittyDelete{.kind = terminal::KittyDeleteKind::all, .delete_images = true});
  futex_mutex_unlock(mutex);
  return {};
}

Result<void> termio_focus_change(IoThreadData& data, bool focused) {
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  bool report = terminal::modes_get(data.renderer_state->terminal->modes, terminal::Mode::focus_event);
  futex_mutex_unlock(mutex);
  Result<void> queued = report ? queue(data, focused ? kFocusIn : kFocusOut) : Result<void>{};
  // The poll follows the focus even when the report could not be queued.
  data.focused = focused;
  // Woken only after data.focused is stored, so the poll works from the new value.
  io_termios_poll_wake(data);
  return queued;
}

}  // namespace plinket::termio
