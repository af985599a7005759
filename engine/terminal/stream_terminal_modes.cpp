/*
 * Changes terminal modes and carries out what a mode does beyond its bit, and answers queries
 * about a mode's state. Set, reset and restore all end in stream_terminal_apply_mode, which writes
 * the bit first and then runs the effect; synchronized output takes its own path because its
 * callback depends on the old value. The entry points that return void log a failure instead of
 * passing it on. Queries turn a mode number into a ModeReport, encode it into a small stack buffer
 * and send it through the handler.
 */
#include "engine/terminal/stream_terminal_modes.h"

#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/stream_terminal_reports.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

// The mouse event modes and formats as the terminal's flags store them.
enum : uint8_t {
  // Zero doubles as the value that resetting a mouse event mode stores.
  kMouseEventNone = 0,
  kMouseEventX10 = 1,
  kMouseEventNormal = 2,
  kMouseEventButton = 3,
  kMouseEventAny = 4,
};
enum : uint8_t {
  kMouseFormatX10 = 0,
  kMouseFormatUtf8 = 1,
  kMouseFormatSgr = 2,
  kMouseFormatUrxvt = 3,
  kMouseFormatSgrPixels = 4,
};

// The bit is written before the callback runs, so a host that reads the mode from inside it sees
// the new value. Set, set, reset gives two calls: true, then false.
void set_synchronized_output(StreamTerminalHandler& handler, bool value) {
  ModeState& modes = handler.terminal->modes;
  if (modes_get(modes, Mode::synchronized_output) == value) return;
  modes_set(modes, Mode::synchronized_output, value);
  if (handler.callbacks.synchronized_output != nullptr) handler.callbacks.synchronized_output(handler, value);
}

// Home is the margins' corner under origin mode, else the top-left cell.
void cursor_home(Terminal& terminal) {
  Screen& screen = *terminal.active;
  // A wrap left pending from the last column would send the next character to a new row instead of
  // home.
  screen.cursor.pending_wrap = false;
  // Read from the mode state, so the new origin bit must be stored before this is called. With
  // left 3 and top 2, turning origin on homes to 3,2 and turning it off homes to 0,0.
  bool origin = modes_get(terminal.modes, Mode::origin);
  uint16_t x = origin ? terminal.scroll_region.left : 0;
  uint16_t y = origin ? terminal.scroll_region.top : 0;
  screen_cursor_absolute(screen, x, y);
}

}  // namespace

Result<void> stream_terminal_apply_mode(StreamTerminalHandler& handler, Mode mode, bool value) {
  // Must come before the general path: that writes the bit at once, and the setter would then find
  // nothing changed and skip the callback.
  if (mode == Mode::synchronized_output) {
    set_synchronized_output(handler, value);
    return {};
  }
  Terminal& terminal = *handler.terminal;
  const bool was = modes_get(terminal.modes, mode);
  modes_set(terminal.modes, mode, value);
  // Called once the new bit is in place. The margin reset below calls it a second time because the
  // margins move after this point.
  terminal_refresh_plain_print(terminal);
  switch (mode) {
    case Mode::reverse_colors:
      // The renderer repaints everything when the screen's colours flip.
      if (was != value) terminal.flags.dirty_reverse_colors = 1;
      return {};
    case Mode::column_132:
      // The bit may not survive this call: without mode 40 the switch is refused and column_132
      // ends up reset again.
      return terminal_deccolm(terminal, terminal.screens.primary->allocator, value);
    case Mode::origin:
      cursor_home(terminal);
      return {};
    case Mode::enable_left_and_right_margin:
      // Turning the mode on leaves the margins alone. Turning it off widens them to the full row,
      // 0 to 19 on 20 columns since right is inclusive, and keeps top and bottom.
      if (!value) {
        terminal.scroll_region.left = 0;
        terminal.scroll_region.right = static_cast<uint16_t>(terminal.cols - 1);
        terminal_refresh_plain_print(terminal);
      }
      return {};
    case Mode::mouse_event_x10:
      // The event modes share one field and the last change wins. Setting 1003 and then resetting
      // 1000 stores none, although the bit of 1003 stays set.
      terminal.flags.mouse_event = value ? kMouseEventX10 : kMouseEventNone;
      return {};
    case Mode::mouse_event_normal:
      terminal.flags.mouse_event = value ? kMouseEventNormal : kMouseEventNone;
      return {};
    case Mode::mouse_event_button:
      terminal.flags.mouse_event = value ? kMouseEventButton : kMouseEventNone;
      return {};
    case Mode::mouse_event_any:
      terminal.flags.mouse_event = value ? kMouseEventAny : kMouseEventNone;
      return {};
    case Mode::mouse_format_utf8:
      // The formats share a field in the same way, and resetting one goes back to X10 whichever
      // format was in force.
      terminal.flags.mouse_format = value ? kMouseFormatUtf8 : kMouseFormatX10;
      return {};
    case Mode::mouse_format_sgr:
      terminal.flags.mouse_format = value ? kMouseFormatSgr : kMouseFormatX10;
      return {};
    case Mode::mouse_format_urxvt:
      terminal.flags.mouse_format = value ? kMouseFormatUrxvt : kMouseFormatX10;
      return {};
    case Mode::mouse_format_sgr_pixels:
      terminal.flags.mouse_format = value ? kMouseFormatSgrPixels : kMouseFormatX10;
      return {};
    case Mode::alt_screen_legacy:
      // A failure here is returned with the bit already changed, so the mode can read as set while
      // the primary screen is still active.
      return terminal_switch_screen_mode(terminal, AltScreenVariant::legacy, value);
    case Mode::alt_screen:
      return terminal_switch_screen_mode(terminal, AltScreenVariant::alt_screen, value);
    case Mode::alt_screen_save_cursor_clear_enter:
      return terminal_switch_screen_mode(terminal, AltScreenVariant::save_cursor_clear_enter, value);
    case Mode::save_cursor:
      if (value) {
        terminal_save_cursor(terminal);
      } else {
        terminal_restore_cursor(terminal);
      }
      return {};
    case Mode::report_visibility:
      // Sent on a repeated set too, since the old value is not consulted; a reset is silent. The
      // size report below follows the same rule.
      if (value) stream_terminal_visibility_report(handler);
      return {};
    case Mode::in_band_size_reports:
      if (value) stream_terminal_size_report(handler, kSizeReportInBand);
      return {};
    default:
      return {};
  }
}

Result<void> stream_terminal_apply_restored_mode(StreamTerminalHandler& handler, Mode mode) {
  ModeState& modes = handler.terminal->modes;
  // Read first, because modes_restore overwrites the bit as it returns the saved value.
  bool current = modes_get(modes, mode);
  bool restored = modes_restore(modes, mode);
  if (mode == Mode::synchronized_output) {
    // Puts the old bit back so the setter can tell a real change. With the mode on and a saved
    // reset, the first restore calls back with false and a second one does nothing.
    modes_set(modes, mode, current);
    set_synchronized_output(handler, restored);
    return {};
  }
  return stream_terminal_apply_mode(handler, mode, restored);
}

void stream_terminal_set_mode(StreamTerminalHandler& handler, Mode mode) {
  // The failure stops here: the log call also raises action_failed, and the caller goes on with
  // the next sequence.
  if (Result<void> done = stream_terminal_apply_mode(handler, mode, true); !done) {
    log_stream_terminal_action_error(handler, StreamActionTag::set_mode, done.error());
  }
}

void stream_terminal_reset_mode(StreamTerminalHandler& handler, Mode mode) {
  if (Result<void> done = stream_terminal_apply_mode(handler, mode, false); !done) {
    log_stream_terminal_action_error(handler, StreamActionTag::reset_mode, done.error());
  }
}

void stream_terminal_restore_mode(StreamTerminalHandler& handler, Mode mode) {
  if (Result<void> done = stream_terminal_apply_restored_mode(handler, mode); !done) {
    log_stream_terminal_action_error(handler, StreamActionTag::restore_mode, done.error());
  }
}

ModeReport mode_report_state(const ModeState& modes, ModeReportRequest request) {
  ModeReport report{.request = request};
  // The fixed answers come before the lookup, and the ansi flag matters: 117 is permanently reset
  // as a private mode but not recognized as an ANSI one.
  if (!request.ansi && request.number == 117) {
    report.state = ModeReportState::permanently_reset;
    return report;
  }
  if (request.ansi) {
    switch (request.number) {
      case 1: case 5: case 7: case 10: case 11: case 13: case 14: case 15: case 16: case 17: case 18: case 19:
        report.state = ModeReportState::permanently_reset;
        return report;
      default:
        break;
    }
  }
  std::optional<Mode> mode = mode_from_int(request.number, request.ansi);
  // A number that names no mode keeps the report's default state, not_recognized, sent as 0.
  if (!mode) return report;
  report.state = modes_get(modes, *mode) ? ModeReportState::set : ModeReportState::reset;
  return report;
}

void stream_terminal_request_mode(StreamTerminalHandler& handler, Mode mode) {
  ModeReportRequest request{.number = mode_number(mode), .ansi = mode_is_ansi(mode)};
  ModeReport report = mode_report_state(handler.terminal->modes, request);
  // Paste events need a host that can read the clipboard.
  if (mode == Mode::kitty_paste_events && handler.callbacks.clipboard_read == nullptr) {
    // Changes the reply and not the bit, so the same query answers 1 once a reader is installed on
    // a mode that is set.
    report.state = ModeReportState::not_recognized;
  }
  stream_terminal_write_mode_report(handler, report);
}

void stream_terminal_request_mode_unknown(StreamTerminalHandler& handler, uint16_t number, bool ansi) {
  ModeReportRequest request{.number = number, .ansi = ansi};
  // Still goes through the state function, because some numbers without a mode, such as private
  // 117, have a fixed answer of 4.
  stream_terminal_write_mode_report(handler, mode_report_state(handler.terminal->modes, request));
}

Result<void> mode_report_encode(const ModeReport& report, ReplyWriter& writer) {
  Result<void> built = reply_write(writer, report.request.ansi ? "\x1b[" : "\x1b[?");
  // Every later write depends on the one before, so the first failure is what gets returned.
  // Private mode 7 when set gives ESC [ ? 7 ; 1 $ y.
  if (built) built = reply_write_decimal(writer, report.request.number);
  if (built) built = reply_write(writer, ";");
  if (built) built = reply_write_decimal(writer, static_cast<uint8_t>(report.state));
  if (built) built = reply_write(writer, "$y");
  return built;
}

void stream_terminal_write_mode_report(StreamTerminalHandler& handler, const ModeReport& report) {
  // The longest reply, for 65535, takes 12 bytes, and the NUL one more.
  std::array<uint8_t, 13> buffer;
  ReplyWriter writer(buffer);
  if (Result<void> built = mode_report_encode(report, writer); !built) {
    log_warn(StreamTerminalHandler::kLogScope, "error encoding mode report err={}", built.error());
    // Gives up without sending, so the program never receives half a reply.
    return;
  }
  reply_send(handler, writer);
}

}  // namespace plinket::terminal
