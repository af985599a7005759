#include "engine/termio/handler_modes.h"

#include <array>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/terminal/stream_terminal_modes.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/termio/program_status.h"
#include "engine/termio/surface_grid.h"

namespace plinket::termio {

namespace {

using terminal::Mode;
using T = terminal::StreamActionTag;

void resize_to_surface(TermioStreamHandler& handler) {
  SurfaceGrid grid = surface_grid(*handler.size);
  terminal::ResizeRequest request{.cols = grid.columns, .rows = grid.rows};
  terminal::Terminal& terminal = *handler.terminal;
  if (Result<void> resized = terminal::terminal_resize(terminal, terminal.active->allocator, request);
      !resized) {
    log_error(TermioStreamHandler::kLogScope, "error updating terminal size: {}", resized.error());
  }
}

void queue_flag(TermioStreamHandler& handler, TermioMessageTag tag, bool value) {
  handler_queue_message(handler, termio_message(tag, value));
}

bool mouse_event_mode(Mode mode) {
  return mode == Mode::mouse_event_x10 || mode == Mode::mouse_event_normal ||
         mode == Mode::mouse_event_button || mode == Mode::mouse_event_any;
}

// Step 3: what the mode does beyond its bit, which is recorded already.
Result<void> apply_effect(TermioStreamHandler& handler, Mode mode, bool enabled) {
  terminal::Terminal& terminal = *handler.terminal;
  switch (mode) {
    case Mode::reverse_colors:
      terminal.flags.dirty_reverse_colors = 1;
      return {};
    case Mode::enable_mode_3:
      resize_to_surface(handler);
      return {};
    case Mode::focus_event:
      if (enabled) queue_flag(handler, TermioMessageTag::focus_change, terminal.flags.focused != 0);
      return {};
    case Mode::synchronized_output:
      if (enabled)
        handler_queue_message(handler, termio_message(TermioMessageTag::sync_output_start, uint8_t{0}));
      return {};
    case Mode::report_visibility:
      if (enabled) {
        handler_queue_message(handler, termio_message(TermioMessageTag::visibility_reply,
                                                      VisibilityReply{terminal.flags.visible != 0, true}));
      }
      return {};
    case Mode::in_band_size_reports:
      if (enabled) handler_queue_message(handler, termio_message(TermioMessageTag::size_reply, uint8_t{0}));
      return {};
    case Mode::linefeed:
      queue_flag(handler, TermioMessageTag::linefeed_mode, enabled);
      return {};
    default:
      break;
  }
  // The rest is the terminal's own effect, as every handler has it.
  Result<void> applied = terminal::stream_terminal_apply_mode(handler.shared, mode, enabled);
  if (mouse_event_mode(mode)) {
    handler_set_mouse_shape(handler, enabled ? terminal::MouseShape::default_ : terminal::MouseShape::text);
  }
  return applied;
}

void log_failure(Result<void> result, T tag) {
  if (!result) log_io_handler_action_error(tag, result.error());
}

void write_mode_report(TermioStreamHandler& handler, const terminal::ModeReport& report) {
  std::array<uint8_t, kWriteInlineCapacity> buffer;
  terminal::ReplyWriter writer(buffer);
  if (Result<void> built = terminal::mode_report_encode(report, writer); !built) {
    log_error(TermioStreamHandler::kLogScope, "error encoding mode report err={}", built.error());
    return;
  }
  (void)handler_queue_write(handler, {writer.data, writer.length});
}

}  // namespace

Result<void> handler_apply_mode(TermioStreamHandler& handler, Mode mode, bool enabled) {
  terminal::Terminal& terminal = *handler.terminal;
  if (mode == Mode::cursor_blinking) {
    // A configured blink default is the user's choice over the program's.
    if (!terminal.default_cursor_blink) terminal::modes_set(terminal.modes, mode, enabled);
    return {};
  }
  terminal::modes_set(terminal.modes, mode, enabled);
  const terminal::ScreenKey before = terminal.active_key;
  Result<void> applied = apply_effect(handler, mode, enabled);
  // Read after every send: a full app mailbox lets other threads in.
  if (terminal.active_key != before) {
    (void)program_status_send_event(handler, terminal.active_key == terminal::ScreenKey::alternate
                                                 ? "alternate_screen"
                                                 : "primary_screen");
  }
  return applied;
}

void handler_set_mode(TermioStreamHandler& handler, Mode mode) {
  log_failure(handler_apply_mode(handler, mode, true), T::set_mode);
}

void handler_reset_mode(TermioStreamHandler& handler, Mode mode) {
  log_failure(handler_apply_mode(handler, mode, false), T::reset_mode);
}

void handler_restore_mode(TermioStreamHandler& handler, Mode mode) {
  bool enabled = terminal::modes_restore(handler.terminal->modes, mode);
  log_failure(handler_apply_mode(handler, mode, enabled), T::restore_mode);
}

void handler_request_mode(TermioStreamHandler& handler, Mode mode) {
  handler_request_mode_unknown(handler, terminal::mode_number(mode), terminal::mode_is_ansi(mode));
}

void handler_request_mode_unknown(TermioStreamHandler& handler, uint16_t number, bool ansi) {
  write_mode_report(handler,
                    terminal::mode_report_state(handler.terminal->modes, {.number = number, .ansi = ansi}));
}

}  // namespace plinket::termio
