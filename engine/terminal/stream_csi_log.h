// The warnings of CSI decoding, one table of texts. Each is logged with
// scope "stream" and followed by its argument: the formatted sequence, the
// intermediate bytes as received, or a number.
#pragma once

#include <cstdint>

#include "engine/terminal/parser.h"

namespace plinket::terminal {

// How the argument after the text is written.
enum class CsiLogArg : uint8_t {
  // The text is followed by the whole record: intermediates, parameters in braces, then the final
  // byte as received. ESC [ 1;2k gives "ESC [  { 1, 2 } k" after the cursor up text, so the log
  // still tells k from A. With no intermediates two blanks stand before the brace, and with no
  // parameters the braces hold two blanks. The value isn't printed for this kind, but it still
  // matters in rows marked once, where it decides whether the line is written at all.
  sequence,       // csi_format of the record
  // Here value carries a character code, not a quantity, and is narrowed to one char when written,
  // so callers pass a letter that fits. The bytes come from the record's intermediates. For value
  // 'W' and ESC [ ?5!W the line ends in "W with intermediates: ?!". Parameters aren't shown, so
  // the 5 is lost. If there are no intermediates, as with ESC [ 2p, the line ends in the blank
  // after the colon.
  intermediates,  // a letter, " with intermediates: ", the bytes as received
  // Nothing from the record is printed, so the caller must pass the number the reader needs. Where
  // the text speaks of an intermediate, that number is the byte's code and not its character: ESC
  // [ $n logs 36 for "$", and ESC [ ?m logs 63 for "?". The value is a uint16_t, so 65535 is the
  // largest number that can appear.
  number,         // the value in decimal
  // Differs from number only in the wrapping: value 2 after "unknown tab clear mode: " gives
  // "unknown tab clear mode: @fromBackingInt(2)". The row's text must therefore end with its own
  // colon and blank, since nothing is put between the two. A further kind added to this enum also
  // needs a case in stream_csi_warn, because a kind without one would match nothing there and log
  // nothing.
  backing_int,    // "@fromBackingInt(" value ")"
};

// X(name, argument, once per value, text).
#define PLINKET_CSI_WARNINGS(X)                                                              \
  X(unimplemented_action, sequence, false, "unimplemented CSI action: ")                     \
  X(unimplemented_callback, sequence, false, "unimplemented CSI callback: ")                 \
  X(cursor_up, sequence, false, "invalid cursor up command: ")                               \
  X(cursor_down, sequence, false, "invalid cursor down command: ")                           \
  X(cursor_right, sequence, false, "invalid cursor right command: ")                         \
  X(cursor_left, sequence, false, "invalid cursor left command: ")                           \
  X(hpa, sequence, false, "invalid HPA command: ")                                           \
  X(cup, sequence, false, "invalid CUP command: ")                                           \
  X(horizontal_tab, sequence, false, "invalid horizontal tab command: ")                     \
  X(horizontal_tab_back, sequence, false, "invalid horizontal tab back command: ")           \
  X(il, sequence, false, "invalid IL command: ")                                             \
  X(dl, sequence, false, "invalid DL command: ")                                             \
  X(delete_chars, sequence, false, "invalid delete characters command: ")                    \
  X(scroll_up, sequence, false, "invalid scroll up command: ")                               \
  X(scroll_down, sequence, false, "invalid scroll down command: ")                           \
  X(erase_chars, sequence, false, "invalid erase characters command: ")                      \
  X(hpr, sequence, false, "invalid HPR command: ")                                           \
  X(print_repeat, sequence, false, "invalid print repeat command: ")                         \
  X(vpa, sequence, false, "invalid VPA command: ")                                           \
  X(vpr, sequence, false, "invalid VPR command: ")                                           \
  X(ich, sequence, false, "invalid ICH command: ")                                           \
  X(ich_intermediates, sequence, false, "ignoring unimplemented CSI @: ")                    \
  X(erase_display, sequence, false, "invalid erase display command: ")                       \
  X(erase_line, sequence, false, "invalid erase line command: ")                             \
  X(tabulation_control, sequence, false, "invalid cursor tabulation control: ")              \
  X(tab_clear, sequence, false, "invalid tab clear command: ")                               \
  X(set_mode, sequence, false, "invalid set mode command: ")                                 \
  X(modify_key_format, sequence, false, "invalid setModifyKeyFormat: ")                      \
  X(device_status, sequence, false, "invalid device status report command: ")                \
  X(decrqm, sequence, false, "invalid DECRQM command: ")                                     \
  X(decstr, sequence, false, "invalid DECSTR command: ")                                     \
  X(cursor_style, sequence, false, "invalid set cursor style command: ")                     \
  X(protected_mode, sequence, false, "invalid set protected mode command: ")                 \
  X(decstbm, sequence, false, "invalid DECSTBM command: ")                                   \
  X(decslrm, sequence, false, "invalid DECSLRM command: ")                                   \
  X(xtshiftescape, sequence, false, "invalid XTSHIFTESCAPE command: ")                       \
  X(s_intermediate, sequence, false, "unknown CSI s with intermediate: ")                    \
  X(s_intermediates, sequence, false, "ignoring unimplemented CSI s with intermediates: ")   \
  X(t_intermediates, sequence, false, "ignoring unimplemented CSI t with intermediates: ")   \
  X(t_no_params, sequence, false, "ignoring CSI t with no parameters: ")                     \
  X(t_8_extra, sequence, false, "ignoring CSI 8 t with extra parameters: ")                  \
  X(t_14_extra, sequence, false, "ignoring CSI 14 t with extra parameters: ")                \
  X(t_16_extra, sequence, false, "ignoring CSI 16 t with extra parameters: ")                \
  X(t_18_extra, sequence, false, "ignoring CSI 18 t with extra parameters: ")                \
  X(t_19_extra, sequence, false, "ignoring CSI 19 t with extra parameters: ")                \
  X(t_21_extra, sequence, false, "ignoring CSI 21 t with extra parameters: ")                \
  X(t_22_23_extra, sequence, true, "ignoring CSI 22/23 t with extra parameters: ")           \
  X(t_unimplemented, sequence, true, "ignoring CSI t with unimplemented parameter: ")        \
  X(set_kitty_keyboard, sequence, false, "invalid setKittyKeyboard command: ")               \
  X(push_kitty_keyboard, sequence, false, "invalid pushKittyKeyboard command: ")             \
  X(u_unimplemented, sequence, false, "ignoring unimplemented CSI u: ")                      \
  X(xtchecksum, sequence, false, "invalid XTCHECKSUM command: ")                             \
  X(decrqcra, sequence, false, "invalid DECRQCRA command: ")                                 \
  X(y_unimplemented, sequence, false, "ignoring unimplemented CSI y: ")                      \
  X(decic, sequence, false, "invalid DECIC command: ")                                       \
  X(decdc, sequence, false, "invalid DECDC command: ")                                       \
  X(device_attributes, sequence, true, "invalid device attributes command: ")                \
  X(ignoring_intermediates, intermediates, false, "ignoring unimplemented CSI ")             \
  X(unimplemented_mode, number, true, "unimplemented mode: ")                                \
  X(unimplemented_save_mode, number, false, "unimplemented save mode: ")                     \
  X(unimplemented_restore_mode, number, false, "unimplemented restore mode: ")               \
  X(cursor_style_value, number, false, "invalid cursor style value: ")                       \
  X(tab_clear_mode, number, false, "invalid tab clear mode: ")                               \
  X(n_intermediate, number, false, "unknown CSI n with intermediate: ")                      \
  X(m_intermediate, number, true, "unknown CSI m with intermediate: ")                       \
  X(unknown_tab_clear_mode, backing_int, false, "unknown tab clear mode: ")

// Enumerators are numbered from 0 in list order: unimplemented_action is 0, unimplemented_callback
// 1, cursor_up 2. stream_csi_warn uses that number as an unchecked index into its table, which is
// expanded from the same list, so rows can be added, removed or moved without the two drifting
// apart. Giving an enumerator an explicit value here, or adding one outside the list, would break
// that match. The uint8_t base leaves room for 256 rows.
enum class CsiWarning : uint8_t {
// Keeps the name and discards the other three columns, which matter only to the table of texts. It
// still has to take four parameters, because the list passes four to whichever macro it is given.
// A new column in the list therefore means changing this macro and the one that builds the table
// together.
#define PLINKET_CSI_WARNING_ENUM(name, arg, once, text) name,
  // Each row expands to its name and a comma, and an enum may end in a comma, so the last row
  // needs no special form. The list macro stays defined after this, since the table of texts
  // expands it a second time.
  PLINKET_CSI_WARNINGS(PLINKET_CSI_WARNING_ENUM)
#undef PLINKET_CSI_WARNING_ENUM
};

// Logs one warning about `csi` ("ignoring CSI t with no parameters: " at
// level error). `value` is the number the text shows, the letter of an
// `intermediates` warning, and the key of a once-per-value warning, which
// is dropped when that value was already warned about.
void stream_csi_warn(CsiWarning warning, const ParserCsi& csi, uint16_t value = 0);

}  // namespace plinket::terminal
