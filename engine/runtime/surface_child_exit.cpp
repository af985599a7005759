/*
 * Turns a child's exit into host actions and, where the host declines to show it, into text in the
 * terminal grid. surface_child_exited compares the run time with the configured threshold and
 * picks one of two printers, which share small helpers for line breaks, attributes, the rule and
 * the command. The printers change the terminal directly, so surface_child_exited holds
 * surface.mutex around them and wakes the renderer after letting it go. A printer that fails stops
 * where it is and leaves what it has already written.
 */
#include "engine/runtime/surface_child_exit.h"

#include <array>
#include <charconv>

#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/terminal_print_message.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_set_attributes.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

namespace {

using terminal::Terminal;

// Index moves the cursor down and keeps its column, so the carriage return is what brings the text
// back to the start of the line.
Result<void> newline(Terminal& terminal) {
  terminal::terminal_carriage_return(terminal);
  if (auto moved = terminal::terminal_index(terminal); !moved) return moved;
  if (terminal::modes_get(terminal.modes, terminal::Mode::linefeed)) terminal::terminal_carriage_return(terminal);
  return {};
}

// Takes the numbers of a CSI m sequence: {38, 5, 9} picks palette colour 9 for the text, {0}
// resets. The span points into the caller's braced list, which lives only until the call's full
// expression ends.
Result<void> sgr(Terminal& terminal, std::initializer_list<uint16_t> params) {
  return terminal::screen_set_attributes(*terminal.active, std::span(params.begin(), params.size()), 0);
}

// A cell counts once it holds a nonzero codepoint, so a printed space is text too. A cursor
// without a page pin or row counts as an empty line.
bool cursor_line_has_text(const Terminal& terminal) {
  const terminal::ScreenCursor& cursor = terminal.active->cursor;
  if (cursor.page_pin == nullptr || cursor.page_row == nullptr) return false;
  const terminal::Cell* cells = terminal::row_cells(cursor.page_pin->node->page, *cursor.page_row);
  for (uint16_t x = 0; x < terminal.cols; ++x) {
    if (cells[x].has_codepoint() && cells[x].codepoint() != 0) return true;
  }
  return false;
}

// U+2501 across the whole line.
Result<void> print_rule(Terminal& terminal) {
  // Prints one character per column, 80 on an 80-column terminal, which fits one row only if the
  // cursor starts in the first column; the caller's newline puts it there.
  for (uint16_t x = 0; x < terminal.cols; ++x) {
    if (auto printed = terminal::terminal_print(terminal, 0x2501); !printed) return printed;
  }
  return {};
}

// Joins the arguments with single spaces and adds no quotes: "ls" and "-l a" come out as ls -l a.
// An empty command prints nothing.
Result<void> print_command(Terminal& terminal, std::span<const std::string_view> command) {
  for (size_t i = 0; i < command.size(); ++i) {
    if (i != 0) {
      if (auto r = terminal_print_message(terminal, " "); !r) return r;
    }
    if (auto r = terminal_print_message(terminal, command[i]); !r) return r;
  }
  return {};
}

void hide_cursor(Terminal& terminal) { terminal::modes_set(terminal.modes, terminal::Mode::cursor_visible, false); }

}  // namespace

Result<void> terminal_print_exit_notice(Terminal& terminal) {
  if (auto r = newline(terminal); !r) return r;
  if (auto r = terminal_print_message(terminal, kProcessExitedNotice); !r) return r;
  // The child may have left the keyboard locked or kitty key reporting on. Both are reset, as the
  // notice asks for a key press.
  terminal::modes_set(terminal.modes, terminal::Mode::disable_keyboard, false);
  hide_cursor(terminal);
  terminal::KittyKeyboardFlags& kitty = terminal.active->kitty_keyboard;
  // Zeroes the entry in use on the active screen; the other entries of the stack stay as they are.
  kitty.stack[kitty.index] = 0;
  terminal::terminal_refresh_plain_print(terminal);
  return {};
}

Result<void> terminal_print_abnormal_exit(Terminal& terminal, std::span<const std::string_view> command,
                                          uint64_t runtime_ms) {
// Each use gives r its own scope, so the macro can be repeated in one function. The first failure
// returns at once.
#define PLINKET_TRY(expr) \
  if (auto r = (expr); !r) return r
  // Drops the colours the child left set, which would otherwise show in the rule.
  PLINKET_TRY(sgr(terminal, {0}));
  // Output already on the cursor's row is kept and set apart. With text on row 5, the rule goes to
  // row 6, row 7 stays blank and the message starts on row 8. On an empty row the message starts
  // right there.
  if (cursor_line_has_text(terminal)) {
    PLINKET_TRY(newline(terminal));
    PLINKET_TRY(print_rule(terminal));
    terminal::terminal_carriage_return(terminal);
    PLINKET_TRY(newline(terminal));
    PLINKET_TRY(newline(terminal));
  }
  // Attributes add up over calls: colour 9 first, then bold on top, until {0} clears both.
  PLINKET_TRY(sgr(terminal, {38, 5, 9}));
  PLINKET_TRY(sgr(terminal, {1}));
  PLINKET_TRY(terminal_print_message(terminal, "Plinket failed to launch the requested command:"));
  PLINKET_TRY(sgr(terminal, {0}));
  terminal::terminal_carriage_return(terminal);
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(print_command(terminal, command));
  PLINKET_TRY(sgr(terminal, {0}));
  terminal::terminal_carriage_return(terminal);
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(terminal_print_message(terminal, "Runtime: "));
  PLINKET_TRY(sgr(terminal, {38, 5, 1}));
  // The largest uint64_t has 20 digits, so to_chars has room in 24 and its error code needs no
  // check. No terminating zero is written; the view takes its length from the end pointer.
  std::array<char, 24> digits;
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), runtime_ms).ptr;
  PLINKET_TRY(terminal_print_message(terminal, std::string_view(digits.data(), end)));
  PLINKET_TRY(terminal_print_message(terminal, " ms"));
  PLINKET_TRY(sgr(terminal, {0}));
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(newline(terminal));
  PLINKET_TRY(terminal_print_message(terminal, "Press any key to close the window."));
#undef PLINKET_TRY
  hide_cursor(terminal);
  terminal::terminal_refresh_plain_print(terminal);
  return {};
}

void surface_child_exited(Surface& surface, const ChildExited& exit) {
  // Set before the host hears of the exit, so that surface_needs_confirm_quit, reached below
  // through surface_close_via_host, already counts the child as gone.
  surface.child_exited = true;
  Action status(PLINKET_ACTION_PROGRAM_STATUS);
  status.plain.program_status = "{\"event\":\"exit\"}";
  surface_perform_action(surface, status);
  Action shown(PLINKET_ACTION_SHOW_CHILD_EXITED);
  shown.plain.show_child_exited = plinket_action_child_exited_s{exit.exit_code, exit.runtime_ms};
  // Only the run time decides, not the exit code. With a threshold of 250 ms, a run of 251 is
  // normal and one of exactly 250 is abnormal.
  if (exit.runtime_ms > surface_config(surface).abnormal_command_exit_runtime) {
    if (!surface_perform_action(surface, shown)) {
      futex_mutex_lock(&surface.mutex);
      // A notice that cannot be written is skipped: the exit goes on.
      (void)terminal_print_exit_notice(*surface.terminal);
      futex_mutex_unlock(&surface.mutex);
      surface_wake_renderer(surface);
    }
    // Applies whether the host or the terminal showed the exit.
    if (!surface_config(surface).wait_after_command) surface_close_via_host(surface);
    return;
  }
  runtime_log(RuntimeLog::abnormal_exit_detected);
  if (surface_perform_action(surface, shown)) return;
  futex_mutex_lock(&surface.mutex);
  // The result is kept so that a failure is logged after the mutex is released.
  Result<void> printed = terminal_print_abnormal_exit(*surface.terminal, surface.command, exit.runtime_ms);
  futex_mutex_unlock(&surface.mutex);
  surface_wake_renderer(surface);
  if (!printed) runtime_log(RuntimeLog::abnormal_exit, printed.error());
}

}  // namespace plinket::runtime
