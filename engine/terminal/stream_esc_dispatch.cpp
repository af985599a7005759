/*
 * Turns one complete ESC record into at most one stream action, choosing by the final byte alone
 * and then checking the intermediates. Most finals go through `plain`, directly or by way of
 * `invoke` and `keypad`, which fill in a payload first; the charset finals go to `designate`,
 * which needs an intermediate where the others refuse one. Nearly every refusal ends in `reject`,
 * which picks a text from the warning table and returns no action. The one state that outlives a
 * call is the set of values already warned about, which the CSI decoder shares.
 */
#include "engine/terminal/stream_esc_dispatch.h"

#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "engine/terminal/esc_format.h"
#include "engine/terminal/stream_warned_values.h"

namespace plinket::terminal {

namespace {

using T = StreamActionTag;

// X(name, text). Each is followed by the record as `esc_format` writes it,
// except `charset_intermediate`, which shows the intermediates in decimal.
#define PLINKET_ESC_WARNINGS(X)                                        \
  X(charset_intermediate, "invalid charset intermediate: ")            \
  X(back_index, "invalid back index command: ")                        \
  X(save_cursor, "invalid command: ")                                  \
  X(forward_index, "invalid forward index command: ")                  \
  X(keypad_mode, "unimplemented setMode: ")                            \
  X(index, "invalid index command: ")                                  \
  X(next_line, "invalid next line command: ")                          \
  X(tab_set, "invalid tab set command: ")                              \
  X(reverse_index, "invalid reverse index command: ")                  \
  X(single_shift_2, "invalid single shift 2 command: ")                \
  X(single_shift_3, "invalid single shift 3 command: ")                \
  X(callback, "unimplemented ESC callback: ")                          \
  X(full_reset, "invalid full reset command: ")                        \
  X(locking_shift_3_right, "invalid locking shift 3 right command: ")  \
  X(locking_shift_2_right, "invalid locking shift 2 right command: ")  \
  X(locking_shift_1_right, "invalid locking shift 1 right command: ")  \
  X(unimplemented, "unimplemented ESC action: ")

// The enumerators come from the list above, so each value is also the index of its text in
// `kEscWarningTexts`.
enum class EscWarning : uint8_t {
#define PLINKET_ESC_WARNING_ENUM(name, text) name,
  PLINKET_ESC_WARNINGS(PLINKET_ESC_WARNING_ENUM)
#undef PLINKET_ESC_WARNING_ENUM
};

// Expanded from the same list as the enum, which keeps the two in step: a warning added to the
// list gains its enumerator and its text at the same position.
constexpr std::array kEscWarningTexts{
#define PLINKET_ESC_WARNING_TEXT(name, text) std::string_view{text},
    PLINKET_ESC_WARNINGS(PLINKET_ESC_WARNING_TEXT)
#undef PLINKET_ESC_WARNING_TEXT
};

using W = EscWarning;

// Returning `std::nullopt_t` lets a decoder write `return reject(...)` whatever optional it
// returns. The claim is made only for `unimplemented`, since `&&` stops before it otherwise; the
// other warnings log each time and use up no final byte.
std::nullopt_t reject(W warning, const ParserEsc& esc) {
  // One line per final byte for the life of the process.
  if (warning == W::unimplemented && !stream_warned_values_claim(esc.final)) return std::nullopt;
  std::string_view text = kEscWarningTexts[static_cast<size_t>(warning)];
  if (warning == W::charset_intermediate) {
    // Only the intermediates are at fault here, so they are shown without the final: ESC - A logs
    // `{ 45 }`.
    log_warn("stream", "{}{}", text, IntermediatesFormatted{esc.intermediates});
  } else {
    log_warn("stream", "{}{}", text, EscFormatted{esc});
  }
  return std::nullopt;
}

// A sequence that takes no intermediates.
std::optional<StreamAction> plain(const ParserEsc& esc, const StreamAction& action, W invalid) {
  // One intermediate is enough to refuse the record: ESC # 9 is not taken as a forward index but
  // logged with the `invalid` text.
  if (!esc.intermediates.empty()) return reject(invalid, esc);
  return action;
}
std::optional<StreamAction> plain(const ParserEsc& esc, T tag, W invalid) {
  return plain(esc, StreamAction(tag), invalid);
}

// `single` separates a shift for one character from a locking one. The payload is built before
// `plain` checks the intermediates, and is dropped if the record is refused.
std::optional<StreamAction> invoke(const ParserEsc& esc, CharsetBank bank, CharsetSlot slot,
                                   bool single, W invalid) {
  StreamAction action = StreamAction(T::invoke_charset);
  action.invoke_charset = {.bank = bank, .slot = slot, .single = single};
  return plain(esc, action, invalid);
}

// ESC = and ESC > differ only in the tag; both name the same mode, so a handler sees them as it
// would a set or reset of mode ?66.
std::optional<StreamAction> keypad(const ParserEsc& esc, T tag) {
  StreamAction action = StreamAction(tag);
  action.mode = Mode::keypad_keys;
  return plain(esc, action, W::keypad_mode);
}

// SCS: '(' ')' '*' '+' name G0-G3.
std::optional<StreamAction> designate(const ParserEsc& esc) {
  // The size is checked before the first element is read. A bare ESC A stops here, logged with an
  // empty list.
  if (esc.intermediates.size() != 1) return reject(W::charset_intermediate, esc);
  uint8_t intermediate = esc.intermediates[0];
  // The four accepted characters are consecutive, 0x28 to 0x2B, so one range check covers them.
  if (intermediate < '(' || intermediate > '+') return reject(W::charset_intermediate, esc);
  StreamAction action = StreamAction(T::configure_charset);
  // Relies on `CharsetSlot` counting up from g0 at zero: '*' is 0x2A, less 0x28 gives 2, which is
  // g2.
  action.configure_charset.slot = static_cast<CharsetSlot>(intermediate - '(');
  // The last arm stands for 'B' only because the switch sends no other final here. A charset added
  // to the switch needs an arm of its own, or it would select ASCII.
  action.configure_charset.charset = esc.final == '0'   ? Charset::dec_special
                                     : esc.final == 'A' ? Charset::british
                                                        : Charset::ascii;
  return action;
}

}  // namespace

std::optional<StreamAction> stream_esc_decode(const ParserEsc& esc) {
  using enum CharsetBank;
  using enum CharsetSlot;
  switch (esc.final) {
    case '0':
    case 'A':
    case 'B':
      return designate(esc);
    case '6':
      return plain(esc, T::back_index, W::back_index);
    case '7':
      return plain(esc, T::save_cursor, W::save_cursor);
    case '8':
      // The intermediates choose between two unrelated actions: none restores the cursor, a lone
      // '#' asks for the alignment pattern, and anything else counts as unimplemented.
      if (esc.intermediates.empty()) return StreamAction(T::restore_cursor);
      if (esc.intermediates.size() == 1 && esc.intermediates[0] == '#') {
        return StreamAction(T::decaln);
      }
      return reject(W::unimplemented, esc);
    case '9':
      return plain(esc, T::forward_index, W::forward_index);
    case '=':
      return keypad(esc, T::set_mode);
    case '>':
      return keypad(esc, T::reset_mode);
    case 'D':
      return plain(esc, T::index, W::index);
    case 'E':
      return plain(esc, T::next_line, W::next_line);
    case 'H':
      return plain(esc, T::tab_set, W::tab_set);
    case 'M':
      return plain(esc, T::reverse_index, W::reverse_index);
    case 'N':
      return invoke(esc, gl, g2, true, W::single_shift_2);
    case 'O':
      return invoke(esc, gl, g3, true, W::single_shift_3);
    case 'V':
      return plain(esc, T::protected_mode_iso, W::callback);
    case 'W':
      return plain(esc, T::protected_mode_off, W::callback);
    case 'Z': {
      StreamAction action = StreamAction(T::device_attributes);
      action.device_attributes = DeviceAttributesRequest::primary;
      return plain(esc, action, W::callback);
    }
    case '\\':
      // A string terminator that closed nothing.
      return std::nullopt;
    case 'c':
      return plain(esc, T::full_reset, W::full_reset);
    case 'n':
      return invoke(esc, gl, g2, false, W::single_shift_2);
    case 'o':
      return invoke(esc, gl, g3, false, W::single_shift_3);
    case '|':
      return invoke(esc, gr, g3, false, W::locking_shift_3_right);
    case '}':
      return invoke(esc, gr, g2, false, W::locking_shift_2_right);
    case '~':
      return invoke(esc, gr, g1, false, W::locking_shift_1_right);
    // Charset designations with a final other than '0', 'A' or 'B' also end here, so ESC ( C is
    // reported once as unimplemented and not as a bad intermediate.
    default:
      return reject(W::unimplemented, esc);
  }
}

}  // namespace plinket::terminal
