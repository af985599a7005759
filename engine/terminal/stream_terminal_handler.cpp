/*
 * Applies each parsed stream action to the handler's terminal and passes what concerns the host to
 * its callbacks. One large switch in vt does the routing: simple actions go straight to a terminal
 * function, while longer or fallible ones go through a stream_terminal function. Failures from
 * index, linefeed, scroll and alignment operations are logged under their own tags inside those
 * wrappers, and the few results vt holds itself are logged at its end. The linefeed and carriage
 * return members are shorter ways in that do the same work without vt. Teardown borrows the
 * terminal's allocator, so the handler must be torn down while its terminal still exists.
 */
#include "engine/terminal/stream_terminal_handler.h"

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/stream.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/apc/stream_terminal_apc.h"
#include "engine/terminal/osc/stream_terminal_clipboard.h"
#include "engine/terminal/osc/stream_terminal_colors.h"
#include "engine/terminal/stream_terminal_dcs.h"
#include "engine/terminal/kitty/stream_terminal_kitty_clipboard.h"
#include "engine/terminal/kitty/stream_terminal_kitty_dnd.h"
#include "engine/terminal/stream_terminal_modes.h"
#include "engine/terminal/osc/stream_terminal_osc_text.h"
#include "engine/terminal/stream_terminal_reports.h"
#include "engine/terminal/osc/stream_terminal_semantic_prompt.h"
#include "engine/terminal/stream_terminal_print.h"
#include "engine/terminal/stream_terminal_sgr.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_chars.h"
#include "engine/terminal/terminal_columns.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_decaln.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/terminal/terminal_full_reset.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_margins.h"
#include "engine/terminal/terminal_print_slice.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/terminal_lines.h"
#include "engine/terminal/terminal_soft_reset.h"

namespace plinket::terminal {
namespace {

using T = StreamActionTag;

// The pointer is followed afresh on each call, so an action that comes after a screen switch works
// on the new screen. Don't keep the reference across actions.
Screen& active(StreamTerminalHandler& handler) { return *handler.terminal->active; }

// The stack is a ring held by the screen, so each screen has its own. A push moves forward one
// slot and overwrites what is there, which means that pushing past the capacity silently drops the
// oldest entry instead of failing. From index 0 the first push lands in slot 1 and leaves slot 0
// as it was.
void kitty_keyboard_push(Screen& screen, uint8_t flags) {
  KittyKeyboardFlags& kitty = screen.kitty_keyboard;
  kitty.index = uint8_t((kitty.index + 1u) % kitty.stack.size());
  // Only the low five bits are kept, so 0xFF is stored as 0x1F. The set and set_or actions apply
  // the same mask.
  kitty.stack[kitty.index] = flags & 0x1F;
}

// Each popped slot is zeroed before the index steps back, so a later wrap onto that slot finds no
// flags rather than stale ones.
void kitty_keyboard_pop(Screen& screen, uint16_t count) {
  KittyKeyboardFlags& kitty = screen.kitty_keyboard;
  // Popping at least as many entries as there are slots would clear the whole ring anyway. Doing
  // it at once limits the loop below to fewer turns than the stack has slots, even for a count of
  // 65535, and brings the index back to 0.
  if (count >= kitty.stack.size()) {
    kitty.stack.fill(0);
    kitty.index = 0;
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    kitty.stack[kitty.index] = 0;
    // Adding the size before subtracting one keeps the unsigned sum from going below zero. In a
    // ring of 8 slots, index 0 gives (0 + 8 - 1) % 8 = 7, and index 3 gives 10 % 8 = 2.
    kitty.index = uint8_t((kitty.index + kitty.stack.size() - 1u) % kitty.stack.size());
  }
}

// Returns a reference into the ring, so the set, set_or and set_not actions change the current
// entry in place without moving the index.
uint8_t& kitty_keyboard_current(Screen& screen) {
  return screen.kitty_keyboard.stack[screen.kitty_keyboard.index];
}

void protected_mode(Screen& screen, bool on, std::optional<ProtectedMode> mode) {
  screen.cursor.protected_ = on;
  // Switching protection off passes no mode, so the screen keeps the last one chosen, ISO or DEC,
  // while the cursor stops marking new cells.
  if (mode) screen.protected_mode = *mode;
}

// The ascii flag decides which field of the slice is read: bytes when it is set, codepoints
// otherwise. The caller gets the failure back unlogged.
Result<void> print_slice(Terminal& terminal, const PrintSlice& slice) {
  if (slice.ascii) return terminal_print_ascii_run(terminal, slice.bytes.data(), slice.bytes.size());
  return terminal_print_slice(terminal, slice.codepoints);
}

void unclaimed_osc(StreamTerminalHandler& handler, const OscUnknown& unknown) {
  if (handler.unclaimed_string == nullptr) return;
  const auto* data = reinterpret_cast<const uint8_t*>(unknown.content.data());
  // The span points into the OSC's own content and no copy is made here, so a callback that needs
  // the bytes after it returns must copy them.
  handler.unclaimed_string(handler, UnclaimedString{.data = {data, unknown.content.size()},
                                                    .flag = unknown.truncated,
                                                    .source = 1});
}

}  // namespace

// Every failure in these functions comes through here. The flag stays set once raised; later
// successful actions don't clear it.
void log_stream_terminal_action_error(StreamTerminalHandler& handler, StreamActionTag tag, Error error) {
  handler.action_failed = true;
  stream_log_action_error(StreamTerminalHandler::kLogScope, tag, error);
}

void stream_terminal_horizontal_tab(StreamTerminalHandler& handler, uint16_t count) {
  terminal_horizontal_tab(*handler.terminal, count);
}

void stream_terminal_horizontal_tab_back(StreamTerminalHandler& handler, uint16_t count) {
  terminal_horizontal_tab_back(*handler.terminal, count);
}

// Moves down without touching the column, even when linefeed mode is set. That is what separates
// it from a linefeed.
void stream_terminal_index(StreamTerminalHandler& handler) {
  if (Result<void> indexed = terminal_index(*handler.terminal); !indexed) {
    log_stream_terminal_action_error(handler, T::index, indexed.error());
  }
}

void stream_terminal_next_line(StreamTerminalHandler& handler) {
  if (Result<void> indexed = terminal_index(*handler.terminal); !indexed) {
    // Returning here skips the carriage return, so a failed index leaves the column where it was
    // instead of half applying the action.
    return log_stream_terminal_action_error(handler, T::next_line, indexed.error());
  }
  terminal_carriage_return(*handler.terminal);
}

// In the middle of the screen, a cursor at row 3, column 10 goes to row 4, column 10 with linefeed
// mode off, and to row 4, column 0 with it on.
void stream_terminal_linefeed(StreamTerminalHandler& handler) {
  Terminal& terminal = *handler.terminal;
  if (Result<void> indexed = terminal_index(terminal); !indexed) {
    return log_stream_terminal_action_error(handler, T::linefeed, indexed.error());
  }
  if (modes_get(terminal.modes, Mode::linefeed)) terminal_carriage_return(terminal);
}

void StreamTerminalHandler::linefeed() {
  // The mode is tested first because the quick index has no carriage return, and because a quick
  // index that succeeded must not be followed by the full path, which would move down a second
  // time. When no free row can be taken, the full path does the work and logs any failure.
  if (!modes_get(terminal->modes, Mode::linefeed) && terminal_index_into_free_row(*terminal)) return;
  stream_terminal_linefeed(*this);
}

void StreamTerminalHandler::carriage_return() { terminal_carriage_return(*terminal); }

// The slower way for a CR LF that the inline member could not finish in a free row. The return
// comes first, so the cursor is at the start of its line even if the index then fails.
void stream_terminal_carriage_return_linefeed(StreamTerminalHandler& handler) {
  terminal_carriage_return(*handler.terminal);
  stream_terminal_linefeed(handler);
}

void stream_terminal_scroll_up(StreamTerminalHandler& handler, uint16_t count) {
  if (Result<void> scrolled = terminal_scroll_up(*handler.terminal, count); !scrolled) {
    log_stream_terminal_action_error(handler, T::scroll_up, scrolled.error());
  }
}

void stream_terminal_decaln(StreamTerminalHandler& handler) {
  if (Result<void> aligned = terminal_decaln(*handler.terminal); !aligned) {
    log_stream_terminal_action_error(handler, T::decaln, aligned.error());
  }
}

void stream_terminal_full_reset(StreamTerminalHandler& handler) {
  Terminal& terminal = *handler.terminal;
  const HostCallbacks& callbacks = handler.callbacks;
  // Read before the reset, which may clear the mode; afterwards there would be no telling whether
  // the host still waits for the end of synchronized output.
  const bool synchronized = modes_get(terminal.modes, Mode::synchronized_output);
  terminal_full_reset(terminal);
  if (synchronized && callbacks.synchronized_output != nullptr) callbacks.synchronized_output(handler, false);
  // Permissions granted to the program before the reset must not outlive it. The active screen is
  // looked up after the reset, so the allocator comes from whichever screen is active by then.
  kitty_clipboard_grants_clear(handler.kitty_clipboard.grants, terminal.active->allocator);
  // A default-constructed report stands for no progress, so the host drops what it was showing for
  // the program.
  if (callbacks.progress_report != nullptr) callbacks.progress_report(handler, ProgressReport{});
  static constexpr ProgramStatusReport kCleared{.text = {}, .state = 5};
  if (callbacks.program_status != nullptr) callbacks.program_status(handler, kCleared);
  // Told last, so that when the host hears of the full reset the terminal is already reset and the
  // smaller notices have gone out.
  if (callbacks.full_reset != nullptr) callbacks.full_reset(handler);
}

void stream_terminal_handler_deinit(StreamTerminalHandler& handler) {
  // The clipboard state is freed with the active screen's allocator, so this step needs a
  // terminal. The APC and DCS states below need none and are released either way.
  if (handler.terminal != nullptr) {
    kitty_clipboard_state_free(handler.kitty_clipboard, handler.terminal->active->allocator);
  }
  apc_handler_reset(handler.apc);
  dcs_handler_deinit(handler.dcs);
}

// The stream is shut down while its handler still holds its state, and the handler follows. The
// terminal is not freed here; it belongs to the caller and must still be alive.
void stream_terminal_deinit(TerminalStream& stream) {
  stream_deinit(stream);
  stream_terminal_handler_deinit(stream.handler);
}

// The terminal pointer is followed before the switch, so it must be set even for actions that only
// reach a callback, such as bell.
Result<void> StreamTerminalHandler::vt(const StreamAction& action) {
  Terminal& t = *terminal;
  // Starts out as success. Only print_slice and start_hyperlink assign it; the other cases either
  // cannot report a failure here or log it in the function they call.
  Result<void> result;
  switch (action.tag) {
    case T::print:
      stream_terminal_print(*this, action.print);
      break;
    case T::print_slice:
      result = print_slice(t, action.print_slice);
      break;
    case T::print_repeat:
      stream_terminal_print_repeat(*this, action.count);
      break;
    case T::bell:
      if (callbacks.bell != nullptr) callbacks.bell(*this);
      break;
    case T::backspace:
      terminal_cursor_left(t, 1);
      break;
    case T::horizontal_tab:
      stream_terminal_horizontal_tab(*this, action.count);
      break;
    case T::horizontal_tab_back:
      stream_terminal_horizontal_tab_back(*this, action.count);
      break;
    case T::linefeed:
      stream_terminal_linefeed(*this);
      break;
    case T::carriage_return:
      terminal_carriage_return(t);
      break;
    case T::invoke_charset:
      charset_state_invoke(t.active->charset, action.invoke_charset.bank, action.invoke_charset.slot,
                           action.invoke_charset.single);
      // Must come after the charset change so that it sees the new state. The charset
      // configuration and status display cases below do the same, and a new case that changes
      // either needs this call too.
      terminal_refresh_plain_print(t);
      break;
    case T::configure_charset:
      charset_state_configure(t.active->charset, action.configure_charset.slot, action.configure_charset.charset);
      terminal_refresh_plain_print(t);
      break;
    case T::cursor_up:
      terminal_cursor_up(t, action.count);
      break;
    case T::cursor_down:
      terminal_cursor_down(t, action.count);
      break;
    case T::cursor_left:
      terminal_cursor_left(t, action.count);
      break;
    case T::cursor_right:
      terminal_cursor_right(t, action.count);
      break;
    case T::cursor_col:
      terminal_set_cursor_col(t, action.count);
      break;
    case T::cursor_row:
      terminal_set_cursor_row(t, action.count);
      break;
    case T::cursor_col_relative:
      terminal_cursor_col_relative(t, action.count);
      break;
    case T::cursor_row_relative:
      terminal_cursor_row_relative(t, action.count);
      break;
    case T::cursor_pos:
      terminal_set_cursor_pos(t, action.cursor_pos.row, action.cursor_pos.col);
      break;
    case T::cursor_style:
      terminal_set_cursor_style(t, action.cursor_style);
      break;
    case T::erase_display_below:
      terminal_erase_display(t, EraseDisplayMode::below, action.protected_only);
      break;
    case T::erase_display_above:
      terminal_erase_display(t, EraseDisplayMode::above, action.protected_only);
      break;
    case T::erase_display_complete:
      terminal_erase_display(t, EraseDisplayMode::complete, action.protected_only);
      break;
    case T::erase_display_scrollback:
      terminal_erase_display(t, EraseDisplayMode::scrollback, action.protected_only);
      break;
    case T::erase_display_scroll_complete:
      terminal_erase_display(t, EraseDisplayMode::scroll_complete, action.protected_only);
      break;
    case T::erase_line_right:
      terminal_erase_line(t, EraseLineMode::right, action.protected_only);
      break;
    case T::erase_line_left:
      terminal_erase_line(t, EraseLineMode::left, action.protected_only);
      break;
    case T::erase_line_complete:
      terminal_erase_line(t, EraseLineMode::complete, action.protected_only);
      break;
    case T::erase_line_right_unless_pending_wrap:
      break;
    case T::delete_chars:
      terminal_delete_chars(t, action.count);
      break;
    case T::erase_chars:
      terminal_erase_chars(t, action.count);
      break;
    case T::insert_lines:
      terminal_insert_lines(t, action.count);
      break;
    case T::insert_blanks:
      terminal_insert_blanks(t, action.count);
      break;
    case T::delete_lines:
      terminal_delete_lines(t, action.count);
      break;
    case T::scroll_up:
      stream_terminal_scroll_up(*this, action.count);
      break;
    case T::scroll_down:
      terminal_scroll_down(t, action.count);
      break;
    case T::tab_clear_current:
      terminal_tab_clear_current(t);
      break;
    case T::tab_clear_all:
      terminal_tab_clear_all(t);
      break;
    case T::tab_set:
      terminal_tab_set(t);
      break;
    case T::tab_reset:
      terminal_tab_reset(t);
      break;
    case T::index:
      stream_terminal_index(*this);
      break;
    case T::next_line:
      stream_terminal_next_line(*this);
      break;
    case T::reverse_index:
      terminal_reverse_index(t);
      break;
    case T::back_index:
      terminal_back_index(t);
      break;
    case T::forward_index:
      terminal_forward_index(t);
      break;
    case T::insert_columns:
      terminal_insert_columns(t, action.count);
      break;
    case T::delete_columns:
      terminal_delete_columns(t, action.count);
      break;
    case T::decaln:
      stream_terminal_decaln(*this);
      break;
    case T::full_reset:
      stream_terminal_full_reset(*this);
      break;
    case T::save_mode:
      modes_save(t.modes, action.mode);
      break;
    case T::top_and_bottom_margin:
      // The margins pair is shared by two tags: first and second are top and bottom here, left and
      // right in the next case.
      terminal_set_top_bottom_margin(t, action.margins.first, action.margins.second);
      break;
    case T::left_and_right_margin:
      terminal_set_left_right_margin(t, action.margins.first, action.margins.second);
      break;
    case T::left_and_right_margin_ambiguous:
      terminal_left_right_margin_ambiguous(t);
      break;
    case T::save_cursor:
      terminal_save_cursor(t);
      break;
    case T::restore_cursor:
      terminal_restore_cursor(t);
      break;
    case T::modify_key_format:
      t.flags.modify_other_keys_2 = action.modify_key_format ? 1 : 0;
      break;
    case T::mouse_shift_capture:
      // Stores 2 for true and 1 for false, never 0, so an explicit refusal can be told apart from
      // a field still at 0.
      t.flags.mouse_shift_capture = action.mouse_shift_capture ? 2 : 1;
      break;
    case T::protected_mode_off:
      protected_mode(active(*this), false, std::nullopt);
      break;
    case T::protected_mode_iso:
      protected_mode(active(*this), true, ProtectedMode::iso);
      break;
    case T::protected_mode_dec:
      protected_mode(active(*this), true, ProtectedMode::dec);
      break;
    case T::kitty_keyboard_push:
      kitty_keyboard_push(active(*this), action.kitty_flags);
      break;
    case T::kitty_keyboard_pop:
      kitty_keyboard_pop(active(*this), action.count);
      break;
    case T::kitty_keyboard_set:
      kitty_keyboard_current(active(*this)) = action.kitty_flags & 0x1F;
      break;
    case T::kitty_keyboard_set_or:
      kitty_keyboard_current(active(*this)) |= action.kitty_flags & 0x1F;
      break;
    case T::kitty_keyboard_set_not:
      // No mask is needed, since clearing bits cannot set any above the low five. With 0x07
      // current and 0x03 given, the complement is 0xFC and 0x04 remains.
      kitty_keyboard_current(active(*this)) &= uint8_t(~action.kitty_flags);
      break;
    case T::active_status_display:
      t.status_display = action.active_status_display;
      terminal_refresh_plain_print(t);
      break;
    case T::xt_checksum_extension:
      // Without the host's opt-in the request is ignored and the flags keep their value. The
      // opt-in is off by default.
      if (checksum_reports_enabled) t.flags.checksum_flags = action.xt_checksum_extension & 0x1F;
      break;
    case T::end_hyperlink:
      screen_end_hyperlink(active(*this));
      break;
    case T::start_hyperlink:
      result = screen_start_hyperlink(active(*this), action.start_hyperlink.uri, action.start_hyperlink.id);
      break;
    case T::mouse_shape:
      t.mouse_shape = action.mouse_shape;
      break;
    case T::mouse_shape_reset:
      t.mouse_shape = MouseShape::text;
      break;
    case T::show_desktop_notification:
      if (callbacks.desktop_notification != nullptr) {
        // The record is a temporary and its title and body are views of the action's text, so the
        // callback must copy what it wants to keep.
        callbacks.desktop_notification(*this, DesktopNotification{.title = action.show_desktop_notification.title,
                                                                  .body = action.show_desktop_notification.body});
      }
      break;
    case T::progress_report:
      if (callbacks.progress_report != nullptr) callbacks.progress_report(*this, action.progress_report);
      break;
    case T::resize_window:
      if (callbacks.resize != nullptr) callbacks.resize(*this, action.resize_window);
      break;
    case T::osc_unknown:
      unclaimed_osc(*this, action.osc_unknown);
      break;
    // Recognised but without effect: nothing in the terminal changes, no callback runs and nothing
    // is logged.
    case T::title_push:
    case T::title_pop:
    case T::hierarchical_context:
    case T::kitty_desktop_notification:
      break;

    case T::set_mode:
      stream_terminal_set_mode(*this, action.mode);
      break;
    case T::reset_mode:
      stream_terminal_reset_mode(*this, action.mode);
      break;
    case T::restore_mode:
      stream_terminal_restore_mode(*this, action.mode);
      break;
    case T::request_mode:
      stream_terminal_request_mode(*this, action.mode);
      break;
    case T::request_mode_unknown:
      stream_terminal_request_mode_unknown(*this, action.request_mode_unknown.number,
                                           action.request_mode_unknown.ansi);
      break;
    case T::set_attributes:
      stream_terminal_set_attributes(*this, action.set_attributes);
      break;
    case T::size_report:
      stream_terminal_size_report(*this, action.size_report);
      break;
    case T::xtversion:
      stream_terminal_xtversion(*this);
      break;
    case T::device_attributes:
      stream_terminal_device_attributes(*this, action.device_attributes);
      break;
    case T::device_status:
      stream_terminal_device_status(*this, action.device_status);
      break;
    case T::kitty_keyboard_query:
      stream_terminal_kitty_keyboard_query(*this);
      break;
    case T::enquiry:
      stream_terminal_enquiry(*this);
      break;
    case T::request_xt_checksum:
      stream_terminal_request_checksum(*this, action.request_xt_checksum);
      break;
    case T::soft_reset:
      terminal_soft_reset(t);
      break;

    case T::apc_start:
      apc_handler_start(apc);
      break;
    case T::apc_put:
      // The APC buffer grows through the active screen's allocator, passed in at each put;
      // starting an APC takes none.
      apc_handler_put(apc, t.active->allocator, action.apc_put);
      break;
    case T::apc_put_slice:
      apc_handler_put_slice(apc, t.active->allocator, action.apc_put_slice);
      break;
    case T::apc_end:
      stream_terminal_apc_end(*this, action.apc_end);
      break;

    // String protocols and the OSC operations that come with them.
    case T::dcs_hook:
      stream_terminal_dcs_hook(*this, action.dcs_hook);
      break;
    case T::dcs_put:
      stream_terminal_dcs_put(*this, action.dcs_put);
      break;
    case T::dcs_unhook:
      stream_terminal_dcs_unhook(*this, action.dcs_unhook);
      break;
    case T::kitty_clipboard:
      // This payload is carried by pointer, as are those of kitty_dnd, color_operation and
      // kitty_color_report. Whoever builds the action must set the pointer for these tags, because
      // it is followed without a check.
      stream_terminal_kitty_clipboard(*this, *action.kitty_clipboard);
      break;
    case T::kitty_dnd:
      stream_terminal_kitty_dnd(*this, *action.kitty_dnd);
      break;

    case T::window_title:
      stream_terminal_set_title(*this, action.window_title);
      break;
    case T::report_pwd:
      stream_terminal_report_pwd(*this, action.report_pwd);
      break;
    case T::program_status:
      write_program_status_capabilities(*this, action.program_status);
      break;
    case T::color_operation:
      stream_terminal_color_operation(*this, *action.color_operation);
      break;
    case T::kitty_color_report:
      stream_terminal_kitty_color(*this, *action.kitty_color_report);
      break;
    case T::semantic_prompt:
      stream_terminal_semantic_prompt(*this, action.semantic_prompt);
      break;
    case T::clipboard_contents:
      stream_terminal_clipboard_contents(*this, action.clipboard_contents);
      break;
  }
  if (!result) log_stream_terminal_action_error(*this, action.tag, result.error());
  // Success is returned even after a failure, so one bad action doesn't stop the stream. A caller
  // that wants to know must look at action_failed.
  return {};
}

}  // namespace plinket::terminal
