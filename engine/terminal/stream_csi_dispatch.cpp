/*
 * Turns one complete CSI record into a CsiDecoded: an action, an action followed by a carriage
 * return, a list of modes, or nothing. Final bytes that take one plain number are looked up as
 * rows and share one decoder; the others go through a switch to a function for their family. These
 * functions check what their family needs and leave through a yield helper or through reject,
 * which logs and gives an empty result. For a mode list the caller walks the parameters and
 * resolves them with stream_csi_decode_mode. No stream or handler is touched here.
 */
#include "engine/terminal/stream_csi_dispatch.h"

#include <algorithm>

#include "engine/terminal/stream_csi_log.h"

namespace plinket::terminal {

namespace {

using T = StreamActionTag;
using W = CsiWarning;
using Kind = CsiDecoded::Kind;

// The empty braces give Kind::none, which the dispatcher drops, so a caller can log and give up in
// one return statement. The value is whatever the warning refers to: a letter, an operation or a
// mode number.
CsiDecoded reject(W warning, const ParserCsi& csi, uint16_t value = 0) {
  stream_csi_warn(warning, csi, value);
  return {};
}

CsiDecoded yield(const StreamAction& action) { return {.kind = Kind::one, .action = action}; }
CsiDecoded yield(T tag) { return yield(StreamAction(tag)); }

// The count passes through unchanged. Callers that need at least 1 must raise it first.
CsiDecoded yield_count(T tag, uint16_t count) {
  StreamAction action = StreamAction(tag);
  action.count = count;
  return yield(action);
}

// Carries just the tag and the number space; the numbers stay in csi.params, where the dispatcher
// reads them.
CsiDecoded yield_mode_list(T tag, bool ansi) {
  return {.kind = Kind::mode_list, .ansi = ansi, .action = StreamAction(tag)};
}

// Parameter i, or `absent` when the sequence has fewer.
uint16_t param(const ParserCsi& csi, size_t i, uint16_t absent = 0) {
  // The default covers a parameter that is missing, not one that is 0. With a default of 1, CSI A
  // gives 1 while CSI 0 A gives 0.
  return i < csi.params.size() ? csi.params[i] : absent;
}

// Compares the whole list, length and order included, so "?" does not match a record with "?$".
bool intermediates_are(const ParserCsi& csi, std::string_view bytes) {
  return std::equal(csi.intermediates.begin(), csi.intermediates.end(), bytes.begin(),
                    bytes.end());
}

// The letter is the one the warning names, which can differ from csi.final: a bad HVP, final f, is
// reported as H. The cast to uint8_t keeps a char from being sign-extended when it is widened.
CsiDecoded ignore_intermediates(const ParserCsi& csi, char letter) {
  return reject(W::ignoring_intermediates, csi, static_cast<uint8_t>(letter));
}

// One count or position: 1 when absent, at most one parameter, no
// intermediates.
struct SingleValue {
  T tag;
  W invalid;
  char letter;  // named in the warning for intermediates
  // Raises an explicit 0 to 1. Of the rows below, '@' sets it.
  bool at_least_one = false;
  bool then_carriage_return = false;
};

// Gives the row for a final byte, or nullopt to send the record on to the switch in
// stream_csi_decode. Aliases share a row, so k is decoded as A and its warnings also say A.
std::optional<SingleValue> single_value_row(uint8_t final) {
  switch (final) {
    case 'A':
    case 'k':
      return SingleValue{T::cursor_up, W::cursor_up, 'A'};
    case 'B':
      return SingleValue{T::cursor_down, W::cursor_down, 'B'};
    case 'C':
      return SingleValue{T::cursor_right, W::cursor_right, 'C'};
    case 'D':
    case 'j':
      return SingleValue{T::cursor_left, W::cursor_left, 'D'};
    // CNL and CPL name each other's warning.
    case 'E':
      return SingleValue{T::cursor_down, W::cursor_up, 'E', false, true};
    case 'F':
      return SingleValue{T::cursor_up, W::cursor_down, 'F', false, true};
    case 'G':
    case '`':
      return SingleValue{T::cursor_col, W::hpa, 'G'};
    case 'I':
      return SingleValue{T::horizontal_tab, W::horizontal_tab, 'I'};
    case 'L':
      return SingleValue{T::insert_lines, W::il, 'L'};
    case 'M':
      return SingleValue{T::delete_lines, W::dl, 'M'};
    case 'P':
      return SingleValue{T::delete_chars, W::delete_chars, 'P'};
    case 'S':
      return SingleValue{T::scroll_up, W::scroll_up, 'S'};
    case 'T':
      return SingleValue{T::scroll_down, W::scroll_down, 'T'};
    case 'X':
      return SingleValue{T::erase_chars, W::erase_chars, 'X'};
    case 'Z':
      return SingleValue{T::horizontal_tab_back, W::horizontal_tab_back, 'Z'};
    case 'a':
      return SingleValue{T::cursor_col_relative, W::hpr, 'a'};
    case 'b':
      return SingleValue{T::print_repeat, W::print_repeat, 'b'};
    case 'd':
      return SingleValue{T::cursor_row, W::vpa, 'd'};
    case 'e':
      return SingleValue{T::cursor_row_relative, W::vpr, 'e'};
    case '@':
      return SingleValue{T::insert_blanks, W::ich, '@', true};
    default:
      return std::nullopt;
  }
}

// Intermediates are checked before the parameter count, so a record with both faults gets the
// intermediates warning. CSI 3 E passes both checks, takes 3 from the first parameter and becomes
// cursor_down 3 with Kind::then_carriage_return.
CsiDecoded single_value(const ParserCsi& csi, const SingleValue& row) {
  if (!csi.intermediates.empty()) {
    // '@' has a warning of its own for intermediates, which needs no letter.
    if (row.letter == '@') return reject(W::ich_intermediates, csi);
    return ignore_intermediates(csi, row.letter);
  }
  if (csi.params.size() >= 2) return reject(row.invalid, csi);
  uint16_t value = param(csi, 0, 1);
  // CSI 0 @ arrives here as 0 and leaves as 1. CSI 0 A has no such floor, so the handler must cope
  // with a count of 0.
  if (row.at_least_one) value = std::max<uint16_t>(value, 1);
  CsiDecoded decoded = yield_count(row.tag, value);
  if (row.then_carriage_return) decoded.kind = Kind::then_carriage_return;
  return decoded;
}

// CUP, HVP.
CsiDecoded cursor_pos(const ParserCsi& csi) {
  if (!csi.intermediates.empty()) return ignore_intermediates(csi, 'H');
  if (csi.params.size() >= 3) return reject(W::cup, csi);
  StreamAction action = StreamAction(T::cursor_pos);
  // Defaults fill in from the end. CSI 7 H gives row 7, column 1, but in CSI ; 5 H the empty first
  // parameter is present as 0, so the result is row 0, column 5.
  action.cursor_pos = {.row = param(csi, 0, 1), .col = param(csi, 1, 1)};
  return yield(action);
}

// ED, DECSED, EL, DECSEL.
CsiDecoded erase(const ParserCsi& csi) {
  bool display = csi.final == 'J';
  W invalid = display ? W::erase_display : W::erase_line;
  // The "?" form erases the same area but sets protected_only. Other intermediates are refused on
  // the next line.
  bool selective = intermediates_are(csi, "?");
  if (!selective && !csi.intermediates.empty()) return reject(invalid, csi);
  if (csi.params.size() >= 2) return reject(invalid, csi);
  // Left unset here, so each case of the switch must either assign it or return.
  T tag;
  switch (param(csi, 0)) {
    case 0:
      tag = display ? T::erase_display_below : T::erase_line_right;
      break;
    case 1:
      tag = display ? T::erase_display_above : T::erase_line_left;
      break;
    case 2:
      tag = display ? T::erase_display_complete : T::erase_line_complete;
      break;
    case 3:
      // Values 3 and 22 exist for the display alone; CSI 3 K is rejected with the line warning.
      if (!display) return reject(invalid, csi);
      tag = T::erase_display_scrollback;
      break;
    case 22:
      if (!display) return reject(invalid, csi);
      tag = T::erase_display_scroll_complete;
      break;
    default:
      return reject(invalid, csi);
  }
  StreamAction action = StreamAction(tag);
  action.protected_only = selective;
  return yield(action);
}

// CTC, DECST8C.
CsiDecoded tabulation_control(const ParserCsi& csi) {
  size_t n = csi.params.size();
  if (csi.intermediates.size() >= 2) return ignore_intermediates(csi, 'W');
  if (csi.intermediates.size() == 1) {
    // The private form needs its 5 written out: CSI ? W has no parameter and is rejected, while
    // plain CSI W counts as 0 and sets a tab.
    if (intermediates_are(csi, "?") && n == 1 && csi.params[0] == 5) return yield(T::tab_reset);
    return reject(W::tabulation_control, csi);
  }
  if (n >= 2) return reject(W::tabulation_control, csi);
  switch (param(csi, 0)) {
    case 0:
      return yield(T::tab_set);
    case 2:
      return yield(T::tab_clear_current);
    case 5:
      return yield(T::tab_clear_all);
    default:
      return reject(W::tabulation_control, csi);
  }
}

// TBC.
CsiDecoded tab_clear(const ParserCsi& csi) {
  if (!csi.intermediates.empty()) return ignore_intermediates(csi, 'g');
  if (csi.params.size() >= 2) return reject(W::tab_clear, csi);
  uint16_t mode = param(csi, 0);
  // Numbers above 255 get a different warning from small unknown ones: 300 is reported by
  // tab_clear_mode, 2 by unknown_tab_clear_mode.
  if (mode > 255) return reject(W::tab_clear_mode, csi, mode);
  if (mode == 0) return yield(T::tab_clear_current);
  if (mode == 3) return yield(T::tab_clear_all);
  return reject(W::unknown_tab_clear_mode, csi, mode);
}

// SM, RM.
CsiDecoded set_or_reset_mode(const ParserCsi& csi) {
  bool ansi = csi.intermediates.empty();
  if (!ansi && !intermediates_are(csi, "?")) return reject(W::set_mode, csi);
  // The parameters are not looked at here. An empty list is accepted and yields no action, because
  // the dispatcher's loop then has nothing to visit.
  return yield_mode_list(csi.final == 'h' ? T::set_mode : T::reset_mode, ansi);
}

// SGR, XTMODKEYS.
CsiDecoded sgr(const ParserCsi& csi) {
  // The dispatcher's comment leaves plain SGR to an inline path, but a direct call with such a
  // record still decodes it, through the same helper.
  if (csi.intermediates.empty()) return yield(stream_csi_set_attributes(csi));
  if (csi.intermediates.size() >= 2) return ignore_intermediates(csi, 'm');
  if (csi.intermediates[0] != '>') return reject(W::m_intermediate, csi, csi.intermediates[0]);
  StreamAction action = StreamAction(T::modify_key_format);
  action.modify_key_format = false;
  size_t n = csi.params.size();
  if (n == 0) return yield(action);
  uint16_t resource = csi.params[0];
  // Resources 0, 1, 2 and 4 pass, with at most one value after them.
  if (resource > 4 || resource == 3 || n >= 3) return reject(W::modify_key_format, csi);
  // True for exactly 4;2. CSI > 4 ; 1 m, CSI > 4 m and CSI > 1 ; 5 m are valid too, and all give
  // false.
  action.modify_key_format = n == 2 && resource == 4 && csi.params[1] == 2;
  return yield(action);
}

// DSR; xterm's CSI > Ps n.
CsiDecoded device_status(const ParserCsi& csi) {
  size_t n = csi.params.size();
  StreamAction action = StreamAction(T::device_status);
  if (csi.intermediates.empty()) {
    // There is no default: CSI n without a parameter is rejected, as is a number other than 5 or
    // 6.
    if (n != 1 || (csi.params[0] != 5 && csi.params[0] != 6)) return reject(W::device_status, csi);
    action.device_status = {.number = csi.params[0], .question = false};
    return yield(action);
  }
  if (csi.intermediates[0] == '?') {
    if (n != 1) return reject(W::device_status, csi);
    if (csi.intermediates.size() > 1) return reject(W::set_mode, csi);
    uint16_t number = csi.params[0];
    // The private form accepts a different set: 6 is shared with the plain form, but 5 is refused
    // here.
    if (number != 6 && number != 996 && number != 998) return reject(W::device_status, csi);
    action.device_status = {.number = number, .question = true};
    return yield(action);
  }
  if (csi.intermediates.size() >= 2) return ignore_intermediates(csi, 'n');
  // Parameters are ignored, so CSI > 7 n turns the key format off just as CSI > n does.
  if (csi.intermediates[0] == '>') {
    action = StreamAction(T::modify_key_format);
    action.modify_key_format = false;
    return yield(action);
  }
  return reject(W::n_intermediate, csi, csi.intermediates[0]);
}

// DECRQM, DECSTR.
CsiDecoded request_mode_or_soft_reset(const ParserCsi& csi) {
  bool ansi = intermediates_are(csi, "$");
  if (ansi || intermediates_are(csi, "?$")) {
    if (csi.params.size() != 1) return reject(W::decrqm, csi);
    uint16_t number = csi.params[0];
    // The same number can be a mode in one space and not in the other: 2$p yields request_mode,
    // ?2$p yields request_mode_unknown.
    if (std::optional<Mode> mode = mode_from_int(number, ansi)) {
      StreamAction action = StreamAction(T::request_mode);
      action.mode = *mode;
      return yield(action);
    }
    // An unknown mode is still an action and not a rejection, so the handler learns of the request
    // and has the number and number space at hand.
    StreamAction action = StreamAction(T::request_mode_unknown);
    action.request_mode_unknown = {.number = number, .ansi = ansi};
    return yield(action);
  }
  if (intermediates_are(csi, "!")) {
    if (!csi.params.empty()) return reject(W::decstr, csi);
    return yield(T::soft_reset);
  }
  return ignore_intermediates(csi, 'p');
}

// DECSCUSR, DECSCA, XTVERSION.
CsiDecoded cursor_style_or_protection(const ParserCsi& csi) {
  // The 'p' text, as for DECRQM.
  if (csi.intermediates.size() != 1) return ignore_intermediates(csi, 'p');
  size_t n = csi.params.size();
  switch (csi.intermediates[0]) {
    case ' ': {
      if (n >= 2) return reject(W::cursor_style, csi);
      uint16_t style = param(csi, 0);
      // Styles 0 to 6 pass, which also makes the narrowing cast below lossless.
      if (style >= 7) return reject(W::cursor_style_value, csi, style);
      StreamAction action = StreamAction(T::cursor_style);
      action.cursor_style = static_cast<uint8_t>(style);
      return yield(action);
    }
    case '"': {
      if (n >= 2) return reject(W::protected_mode, csi);
      switch (param(csi, 0)) {
        case 0:
        case 2:
          return yield(T::protected_mode_off);
        case 1:
          return yield(T::protected_mode_dec);
        default:
          return reject(W::protected_mode, csi);
      }
    }
    // Parameters do not matter here; CSI > 1 q is accepted like CSI > q.
    case '>':
      return yield(T::xtversion);
    default:
      return ignore_intermediates(csi, 'q');
  }
}

// Missing margins become 0, so CSI 3 r gives 3 and 0. The order of the two is not checked, and
// what 0 stands for is left to the handler.
CsiDecoded margins(T tag, const ParserCsi& csi) {
  StreamAction action = StreamAction(tag);
  action.margins = {.first = param(csi, 0), .second = param(csi, 1)};
  return yield(action);
}

// DECSTBM, DECSLRM, SCOSC, XTSHIFTESCAPE; XTSAVE, XTRESTORE.
CsiDecoded margins_or_modes(const ParserCsi& csi) {
  bool save = csi.final == 's';
  size_t n = csi.params.size();
  if (csi.intermediates.empty()) {
    if (!save) {
      if (n >= 3) return reject(W::decstbm, csi);
      return margins(T::top_and_bottom_margin, csi);
    }
    if (n >= 3) return reject(W::decslrm, csi);
    // With no parameters the record could be SCOSC or DECSLRM, and nothing in it tells them apart.
    // The separate tag passes that choice to the handler. CSI r has no such double meaning and
    // goes straight to margins.
    if (n == 0) return yield(T::left_and_right_margin_ambiguous);
    return margins(T::left_and_right_margin, csi);
  }
  // The 's' texts serve r as well.
  if (csi.intermediates.size() >= 2) return reject(W::s_intermediates, csi);
  if (csi.intermediates[0] == '?') {
    return yield_mode_list(save ? T::save_mode : T::restore_mode, false);
  }
  // The test of save matters: CSI > r has no meaning here and falls through to the final reject.
  if (save && csi.intermediates[0] == '>') {
    if (n >= 2) return reject(W::xtshiftescape, csi);
    uint16_t value = param(csi, 0);
    if (value > 1) return reject(W::xtshiftescape, csi);
    StreamAction action = StreamAction(T::mouse_shift_capture);
    action.mouse_shift_capture = value == 1;
    return yield(action);
  }
  return reject(W::s_intermediate, csi);
}

// The one allowed parameter is the operation number itself, so CSI 14 t passes and CSI 14 ; 1 t is
// rejected with the warning given in extra.
CsiDecoded size_report(const ParserCsi& csi, SizeReportKind kind, W extra) {
  if (csi.params.size() != 1) return reject(extra, csi);
  StreamAction action = StreamAction(T::size_report);
  action.size_report = kind;
  return yield(action);
}

// XTWINOPS.
CsiDecoded window_operation(const ParserCsi& csi) {
  if (!csi.intermediates.empty()) return reject(W::t_intermediates, csi);
  size_t n = csi.params.size();
  if (n == 0) return reject(W::t_no_params, csi);
  uint16_t op = csi.params[0];
  switch (op) {
    case 8: {
      // The count includes the 8 itself, leaving room for rows and columns. A missing one becomes
      // 0: CSI 8 ; 40 t gives 40 rows and 0 columns.
      if (n > 3) return reject(W::t_8_extra, csi);
      StreamAction action = StreamAction(T::resize_window);
      action.resize_window = {.rows = param(csi, 1), .columns = param(csi, 2)};
      return yield(action);
    }
    case 14:
      return size_report(csi, SizeReportKind::text_area_pixels, W::t_14_extra);
    case 16:
      return size_report(csi, SizeReportKind::cell_pixels, W::t_16_extra);
    case 18:
      return size_report(csi, SizeReportKind::text_area_chars, W::t_18_extra);
    case 19:
      return size_report(csi, SizeReportKind::screen_chars, W::t_19_extra);
    case 21:
      return size_report(csi, SizeReportKind::title, W::t_21_extra);
    case 22:
    case 23: {
      // Also without a second parameter, which is not an extra one: the
      // text is as it stands.
      bool which_ok = n >= 2 && (csi.params[1] == 0 || csi.params[1] == 2);
      if (n > 3 || !which_ok) return reject(W::t_22_23_extra, csi, op);
      // A third parameter is accepted but has no effect: 22;2;1 yields the same title_push as
      // 22;2.
      return yield(op == 22 ? T::title_push : T::title_pop);
    }
    default:
      return reject(W::t_unimplemented, csi, op);
  }
}

// Narrows to eight bits, so callers first make sure that the flags are at most 31.
CsiDecoded kitty_flags(T tag, uint16_t flags) {
  StreamAction action = StreamAction(tag);
  action.kitty_flags = static_cast<uint8_t>(flags);
  return yield(action);
}

// SCORC; the kitty keyboard protocol.
CsiDecoded restore_cursor_or_kitty_keyboard(const ParserCsi& csi) {
  // Parameters are ignored, so CSI 5 ; 6 u also restores the cursor.
  if (csi.intermediates.empty()) return yield(T::restore_cursor);
  if (csi.intermediates.size() >= 2) return reject(W::u_unimplemented, csi);
  size_t n = csi.params.size();
  switch (csi.intermediates[0]) {
    case '?':
      return yield(T::kitty_keyboard_query);
    case '=': {
      uint16_t flags = param(csi, 0);
      if (flags > 31) return reject(W::set_kitty_keyboard, csi);
      // The second parameter picks how the flags combine and defaults to 1, a plain set. An
      // explicit 0 is rejected, and a third parameter is ignored: =5;1;9 sets 5.
      switch (param(csi, 1, 1)) {
        case 1:
          return kitty_flags(T::kitty_keyboard_set, flags);
        case 2:
          return kitty_flags(T::kitty_keyboard_set_or, flags);
        case 3:
          return kitty_flags(T::kitty_keyboard_set_not, flags);
        default:
          return reject(W::set_kitty_keyboard, csi);
      }
    }
    case '>':
      // Flags are taken from a lone parameter. With none or several, 0 is pushed, so CSI > 1 ; 2 u
      // pushes 0 and not 1.
      if (n != 1) return kitty_flags(T::kitty_keyboard_push, 0);
      if (csi.params[0] > 31) return reject(W::push_kitty_keyboard, csi);
      return kitty_flags(T::kitty_keyboard_push, csi.params[0]);
    case '<':
      // A lone 0 is passed on as 0. The default of 1 applies when there is no parameter or more
      // than one.
      return yield_count(T::kitty_keyboard_pop, n == 1 ? csi.params[0] : 1);
    default:
      // The 's' text.
      return reject(W::s_intermediate, csi);
  }
}

// XTCHECKSUM, DECRQCRA.
CsiDecoded checksum(const ParserCsi& csi) {
  size_t n = csi.params.size();
  if (intermediates_are(csi, "#")) {
    if (n >= 2) return reject(W::xtchecksum, csi);
    StreamAction action = StreamAction(T::xt_checksum_extension);
    // Keeps the low five bits and drops the rest without a warning: 33 becomes 1.
    action.xt_checksum_extension = static_cast<uint8_t>(param(csi, 0) & 0x1F);
    return yield(action);
  }
  if (intermediates_are(csi, "*")) {
    // Up to six parameters pass and missing ones become 0, so CSI 7 * y asks for id 7 with a
    // rectangle of zeros.
    if (n >= 7) return reject(W::decrqcra, csi);
    StreamAction action = StreamAction(T::request_xt_checksum);
    // The page, parameter 2, is not used.
    action.request_xt_checksum = {.id = param(csi, 0),
                                  .top = param(csi, 2),
                                  .left = param(csi, 3),
                                  .bottom = param(csi, 4),
                                  .right = param(csi, 5)};
    return yield(action);
  }
  return reject(W::y_unimplemented, csi);
}

// DECIC, DECDC.
CsiDecoded columns(const ParserCsi& csi, T tag, W invalid) {
  if (csi.params.size() >= 2) return reject(invalid, csi);
  // The default handles a missing count and the maximum an explicit 0, so both give 1.
  return yield_count(tag, std::max<uint16_t>(param(csi, 0, 1), 1));
}

// DECIC, DECSASD.
CsiDecoded insert_columns_or_status_display(const ParserCsi& csi) {
  if (intermediates_are(csi, "'")) return columns(csi, T::insert_columns, W::decic);
  // There is no default: CSI $ } without a parameter falls through to the reject.
  if (intermediates_are(csi, "$") && csi.params.size() == 1 && csi.params[0] <= 1) {
    StreamAction action = StreamAction(T::active_status_display);
    action.active_status_display =
        csi.params[0] == 0 ? StatusDisplay::main : StatusDisplay::status_line;
    return yield(action);
  }
  return reject(W::unimplemented_callback, csi);
}

// DECDC.
CsiDecoded delete_columns(const ParserCsi& csi) {
  if (intermediates_are(csi, "'")) return columns(csi, T::delete_columns, W::decdc);
  return reject(W::unimplemented_action, csi);
}

// DA.
CsiDecoded device_attributes(const ParserCsi& csi) {
  // For the three accepted forms the parameters are not examined, so CSI 0 c equals CSI c. The
  // first one is used just as the warning's value.
  StreamAction action = StreamAction(T::device_attributes);
  if (csi.intermediates.empty()) {
    action.device_attributes = DeviceAttributesRequest::primary;
  } else if (intermediates_are(csi, ">")) {
    action.device_attributes = DeviceAttributesRequest::secondary;
  } else if (intermediates_are(csi, "=")) {
    action.device_attributes = DeviceAttributesRequest::tertiary;
  } else {
    return reject(W::device_attributes, csi, param(csi, 0));
  }
  return yield(action);
}

}  // namespace

CsiDecoded stream_csi_decode(const ParserCsi& csi) {
  // The rows are tried first, so a case added to the switch below for a letter that has a row
  // would never be reached.
  if (std::optional<SingleValue> row = single_value_row(csi.final)) return single_value(csi, *row);
  switch (csi.final) {
    case 'H':
    case 'f':
      return cursor_pos(csi);
    case 'J':
    case 'K':
      return erase(csi);
    case 'W':
      return tabulation_control(csi);
    case 'g':
      return tab_clear(csi);
    case 'h':
    case 'l':
      return set_or_reset_mode(csi);
    case 'm':
      return sgr(csi);
    case 'n':
      return device_status(csi);
    case 'p':
      return request_mode_or_soft_reset(csi);
    case 'q':
      return cursor_style_or_protection(csi);
    case 'r':
    case 's':
      return margins_or_modes(csi);
    case 't':
      return window_operation(csi);
    case 'u':
      return restore_cursor_or_kitty_keyboard(csi);
    case 'y':
      return checksum(csi);
    case '}':
      return insert_columns_or_status_display(csi);
    case '~':
      return delete_columns(csi);
    case 'c':
      return device_attributes(csi);
    default:
      return reject(W::unimplemented_action, csi);
  }
}

std::optional<Mode> stream_csi_decode_mode(StreamActionTag tag, bool ansi, uint16_t number) {
  if (std::optional<Mode> mode = mode_from_int(number, ansi)) return mode;
  // The warning function takes a record, but just a number is known here, so an empty one stands
  // in.
  ParserCsi none{};
  switch (tag) {
    case T::save_mode:
      stream_csi_warn(W::unimplemented_save_mode, none, number);
      break;
    case T::restore_mode:
      stream_csi_warn(W::unimplemented_restore_mode, none, number);
      break;
    // Setting and resetting share this warning; saving and restoring have their own above.
    default:
      stream_csi_warn(W::unimplemented_mode, none, number);
      break;
  }
  return std::nullopt;
}

}  // namespace plinket::terminal
