/*
 * Swaps in a surface's new configuration under a single hold of the terminal mutex: the old arena
 * is freed, the new record is copied over it, and the handler, cursor, checksum flags, colours and
 * images are then set from that copy. The colour-scheme report comes last, still under the lock.
 * The colour and image functions take no lock themselves, which lets the change call them while
 * holding it.
 */
#include "engine/termio/termio_config_change.h"

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/termio_handlers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

void apply_to_handler(TermioStreamHandler& handler, const TermioConfig& config) {
  handler.osc_color_report_format = config.osc_color_report_format;
  handler.clipboard_write = config.clipboard_write;
  handler.shared.checksum_reports_enabled = config.xt_checksum_report;
  handler.clipboard_write_limit = config.clipboard_write_limit;
  handler.enquiry_response = config.enquiry_response;
}

void apply_cursor(terminal::Terminal& terminal, const TermioConfig& config) {
  terminal.default_cursor_shape = config.cursor_style & 0x3;
  terminal.default_cursor_blink = config.cursor_blink;
  // With a style other than the default in force, only the stored defaults change and the cursor
  // in use stays as it is.
  if (!terminal.cursor_style_is_default) return;
  terminal.active->cursor.shape = terminal.default_cursor_shape;
  terminal::modes_set(terminal.modes, terminal::Mode::cursor_blinking, config.cursor_blink.value_or(true));
}

}  // namespace

void termio_apply_colors(terminal::Terminal& terminal, const TermioConfig& config) {
  terminal::TerminalColors& colors = terminal.colors;
  const Allocator& allocator = terminal.screens.primary->allocator;
  if (auto replaced = terminal::color_palette_replace(colors.palette, allocator, config.palette); !replaced) {
    log_warn(kScope, "error changing default palette, using built-in default err={}", replaced.error());
    terminal::color_palette_use_builtin(colors.palette, allocator);
  }
  terminal.flags.dirty_palette = 1;
  colors.foreground.default_ = config.foreground;
  colors.background.default_ = config.background;
  // Cleared first, so a cursor colour that is now unset or taken from the cell leaves no earlier
  // default behind.
  colors.cursor.default_.reset();
  if (config.cursor_color && !config.cursor_color->from_cell) colors.cursor.default_ = config.cursor_color->rgb;
}

namespace {

void apply_images(terminal::Screen& screen, uint64_t limit) {
  terminal::kitty_image_storage_set_limit(screen.images, screen.allocator, screen, limit);
  std::string_view tmp = global_state().tmp_dir;
  screen.images.loading_limits = terminal::KittyLoadingLimits{
      .temp_dir = tmp.empty() ? std::nullopt : std::optional<std::string_view>(tmp),
      .file = true,
      .shared_memory = true};
}

}  // namespace

void termio_apply_images(terminal::Terminal& terminal, const TermioConfig& config) {
  apply_images(*terminal.screens.primary, config.image_storage_limit);
  // The alternate screen is followed only when its bit says it is present.
  if ((terminal.screens.present & terminal::kScreenAlternateBit) != 0) {
    apply_images(*terminal.screens.alternate, config.image_storage_limit);
  }
}

Result<void> termio_config_change(IoThreadData& data, const ConfigChange& change) {
  Termio& termio = *data.termio;
  terminal::Terminal& terminal = *data.renderer_state->terminal;
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  // Freed before the assignment, which overwrites the termio's handle on the old arena. The
  // handler keeps settings taken from the old configuration until apply_to_handler runs, so the
  // lock has to cover all three steps.
  config::arena_deinit(termio.config.arena);
  termio.config = *change.config;
  const TermioConfig& config = termio.config;
  apply_to_handler(termio.stream.handler, config);
  apply_cursor(terminal, config);
  terminal.default_checksum_flags = config.terminal_option & 0x1F;
  // The current flags are overwritten along with the default, whatever they were.
  terminal.flags.checksum_flags = config.terminal_option & 0x1F;
  termio_apply_colors(terminal, config);
  termio_apply_images(terminal, config);
  if (auto reported = termio_color_scheme_report(data, false); !reported) {
    log_warn(kScope, "error sending color scheme report err={}", reported.error());
  }
  futex_mutex_unlock(mutex);
  // A palette or report failure was only logged, so the change still counts as done.
  return {};
}

}  // namespace plinket::termio
