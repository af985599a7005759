/*
 * Gives the escape sequences that keys such as arrows, function keys and the keypad send, each row
 * with the modifiers and terminal modes it applies to. Helpers and macros build the rows as
 * constants, and a switch returns the key's array as a span. Matching the rows, and replacing the
 * `$` that marks the modifier parameter, is left to the caller. Rows in a list can overlap,
 * specific ones ahead of general ones, so the order suits a reader that takes the first match. The
 * arrays have static storage, so a span stays valid.
 */
#include "engine/runtime/pc_style_function_keys.h"

namespace plinket::runtime {

namespace {

using input::Key;
using input::kModAlt;
using input::kModCtrl;
using input::kModShift;
using Mode = ModeCondition;

// Rows for no modifier or an exact set compare all four of these bits, so alt with shift does not
// pass as alt alone.
constexpr input::Mods kAll = input::kModShift | input::kModCtrl | input::kModAlt | input::kModSuper;

// No modifier held.
constexpr PcStyleKeyEntry none(std::string_view sequence, Mode cursor = Mode::any, Mode keypad = Mode::any) {
  return {.sequence = sequence, .mods_mask = kAll, .cursor = cursor, .keypad = keypad};
}
// Exactly these modifiers.
constexpr PcStyleKeyEntry exactly(input::Mods mods, std::string_view sequence, Mode level = Mode::any) {
  return {.sequence = sequence, .mods_mask = kAll, .mods_value = mods, .modify_other_keys = level};
}
// Any modifier held.
constexpr PcStyleKeyEntry some(std::string_view sequence, Mode keypad = Mode::any, Mode level = Mode::any) {
  // Sets no mask or value, so it also covers combinations that an exact row names and has to stand
  // after that row.
  return {.sequence = sequence, .mods_some = true, .keypad = keypad, .modify_other_keys = level};
}

// Cursor keys: CSI or SS3 by the cursor-key mode, CSI 1 ; m with modifiers.
#define PLINKET_CURSOR_KEY(name, letter)                                                               \
  constexpr PcStyleKeyEntry name[] = {none("\x1b[" letter, Mode::off), none("\x1bO" letter, Mode::on), \
                                      some("\x1b[1;$" letter)}
// Up sends ESC [ A, or ESC O A when the cursor-key mode is on. The row for modifiers ignores that
// mode: shift, which xterm numbers 2, gives ESC [ 1 ; 2 A.
PLINKET_CURSOR_KEY(kUp, "A");
PLINKET_CURSOR_KEY(kDown, "B");
PLINKET_CURSOR_KEY(kRight, "C");
PLINKET_CURSOR_KEY(kLeft, "D");
PLINKET_CURSOR_KEY(kHome, "H");
PLINKET_CURSOR_KEY(kEnd, "F");
PLINKET_CURSOR_KEY(kBegin, "E");
#undef PLINKET_CURSOR_KEY

// CSI n ~, CSI n ; m ~ with modifiers.
#define PLINKET_TILDE_KEY(name, number) \
  constexpr PcStyleKeyEntry name[] = {none("\x1b[" number "~"), some("\x1b[" number ";$~")}
PLINKET_TILDE_KEY(kInsert, "2");
PLINKET_TILDE_KEY(kDelete, "3");
PLINKET_TILDE_KEY(kPageUp, "5");
PLINKET_TILDE_KEY(kPageDown, "6");
// F15 below has the same number, and Menu shares 29 with F16, so these sequences do not tell the
// keys of each pair apart.
PLINKET_TILDE_KEY(kHelp, "28");
PLINKET_TILDE_KEY(kMenu, "29");
// From here to F25 the numbers skip 16, 22, 27, 30 and 35 to 41, so they cannot be computed from
// the key's own number.
PLINKET_TILDE_KEY(kF5, "15");
PLINKET_TILDE_KEY(kF6, "17");
PLINKET_TILDE_KEY(kF7, "18");
PLINKET_TILDE_KEY(kF8, "19");
PLINKET_TILDE_KEY(kF9, "20");
PLINKET_TILDE_KEY(kF10, "21");
PLINKET_TILDE_KEY(kF11, "23");
PLINKET_TILDE_KEY(kF12, "24");
PLINKET_TILDE_KEY(kF13, "25");
PLINKET_TILDE_KEY(kF14, "26");
PLINKET_TILDE_KEY(kF15, "28");
PLINKET_TILDE_KEY(kF16, "29");
PLINKET_TILDE_KEY(kF17, "31");
PLINKET_TILDE_KEY(kF18, "32");
PLINKET_TILDE_KEY(kF19, "33");
PLINKET_TILDE_KEY(kF20, "34");
PLINKET_TILDE_KEY(kF21, "42");
PLINKET_TILDE_KEY(kF22, "43");
PLINKET_TILDE_KEY(kF23, "44");
PLINKET_TILDE_KEY(kF24, "45");
PLINKET_TILDE_KEY(kF25, "46");
#undef PLINKET_TILDE_KEY

constexpr PcStyleKeyEntry kF1[] = {none("\x1bOP"), some("\x1b[1;$P")};
constexpr PcStyleKeyEntry kF2[] = {none("\x1bOQ"), some("\x1b[1;$Q")};
// CSI 1 ; m R would have the form of a cursor position report; with modifiers F3 uses 13 and a
// tilde instead.
constexpr PcStyleKeyEntry kF3[] = {none("\x1bOR"), some("\x1b[13;$~")};
constexpr PcStyleKeyEntry kF4[] = {none("\x1bOS"), some("\x1b[1;$S")};

// Keypad keys: SS3 and a letter in keypad application mode (SS3 m and the
// letter with modifiers), else the character, with or without modifiers.
#define PLINKET_KEYPAD_KEY(name, letter, text)                                                           \
  constexpr PcStyleKeyEntry name[] = {none("\x1bO" letter, Mode::any, Mode::on),                         \
                                      none(text, Mode::any, Mode::off), some("\x1bO$" letter, Mode::on), \
                                      some(text, Mode::off)}
// Sends ESC O p in keypad application mode and "0" otherwise. With shift, application mode puts
// the modifier number before the letter, ESC O 2 p, while normal mode still sends a plain "0" that
// does not show the modifier.
PLINKET_KEYPAD_KEY(kKp0, "p", "0");
PLINKET_KEYPAD_KEY(kKp1, "q", "1");
PLINKET_KEYPAD_KEY(kKp2, "r", "2");
PLINKET_KEYPAD_KEY(kKp3, "s", "3");
PLINKET_KEYPAD_KEY(kKp4, "t", "4");
PLINKET_KEYPAD_KEY(kKp5, "u", "5");
PLINKET_KEYPAD_KEY(kKp6, "v", "6");
PLINKET_KEYPAD_KEY(kKp7, "w", "7");
PLINKET_KEYPAD_KEY(kKp8, "x", "8");
PLINKET_KEYPAD_KEY(kKp9, "y", "9");
PLINKET_KEYPAD_KEY(kKpAdd, "k", "+");
PLINKET_KEYPAD_KEY(kKpDecimal, "n", ".");
PLINKET_KEYPAD_KEY(kKpDivide, "o", "/");
PLINKET_KEYPAD_KEY(kKpEnter, "M", "\r");
PLINKET_KEYPAD_KEY(kKpMultiply, "j", "*");
PLINKET_KEYPAD_KEY(kKpSubtract, "m", "-");
#undef PLINKET_KEYPAD_KEY

// Alt alone doubles the ESC while the `modify_other_keys` condition is off. Other combinations,
// and alt once it is on, take the last row, whose final number is the key's character code: 27
// here, 13 for enter, 9 for tab.
constexpr PcStyleKeyEntry kEscape[] = {
    none("\x1b"),
    exactly(kModAlt, "\x1b\x1b", Mode::off),
    some("\x1b[27;$;27~"),
};
constexpr PcStyleKeyEntry kEnter[] = {
    none("\r"),
    exactly(kModAlt, "\x1b\r", Mode::off),
    some("\x1b[27;$;13~"),
};
// Shift alone has the back-tab sequence ESC [ Z, but only with the condition off; otherwise it
// falls to the last row and gives ESC [ 27 ; 2 ; 9 ~.
constexpr PcStyleKeyEntry kTab[] = {
    none("\t"),
    exactly(kModShift, "\x1b[Z", Mode::off),
    exactly(kModAlt, "\x1b\t", Mode::off),
    some("\x1b[27;$;9~"),
};
// Outside level 2 the other combinations are ESC when alt is held, then BS
// when ctrl is held, else DEL.
constexpr PcStyleKeyEntry kBackspace[] = {
    {.sequence = "\x7f", .alternate = "\x08", .mods_mask = kAll},
    {.sequence = "\x08", .alternate = "\x7f", .mods_mask = kAll, .mods_value = kModCtrl},
    some("\x1b[27;$;127~", Mode::any, Mode::on),
    {.sequence = "\x1b\x08", .mods_mask = kModAlt | kModCtrl, .mods_value = kModAlt | kModCtrl},
    {.sequence = "\x1b\x7f", .mods_mask = kModAlt | kModCtrl, .mods_value = kModAlt},
    {.sequence = "\x08", .mods_mask = kModAlt | kModCtrl, .mods_value = kModCtrl},
    {.sequence = "\x7f", .mods_mask = kModAlt | kModCtrl, .mods_some = true},
};

}  // namespace

std::span<const PcStyleKeyEntry> pc_style_function_keys(input::Key key) {
  switch (key) {
    case Key::arrow_up:
    // The keypad's navigation keys share the arrays of the main keys, so a program receives the
    // same bytes from both.
    case Key::numpad_up:
      return kUp;
    case Key::arrow_down:
    case Key::numpad_down:
      return kDown;
    case Key::arrow_right:
    case Key::numpad_right:
      return kRight;
    case Key::arrow_left:
    case Key::numpad_left:
      return kLeft;
    case Key::home:
    case Key::numpad_home:
      return kHome;
    case Key::end:
    case Key::numpad_end:
      return kEnd;
    case Key::numpad_begin:
      return kBegin;
    case Key::insert:
    case Key::numpad_insert:
      return kInsert;
    case Key::delete_:
    case Key::numpad_delete:
      return kDelete;
    case Key::page_up:
    case Key::numpad_page_up:
      return kPageUp;
    case Key::page_down:
    case Key::numpad_page_down:
      return kPageDown;
    case Key::help:
      return kHelp;
    case Key::context_menu:
      return kMenu;
    case Key::f1:
      return kF1;
    case Key::f2:
      return kF2;
    case Key::f3:
      return kF3;
    case Key::f4:
      return kF4;
    case Key::f5:
      return kF5;
    case Key::f6:
      return kF6;
    case Key::f7:
      return kF7;
    case Key::f8:
      return kF8;
    case Key::f9:
      return kF9;
    case Key::f10:
      return kF10;
    case Key::f11:
      return kF11;
    case Key::f12:
      return kF12;
    case Key::f13:
      return kF13;
    case Key::f14:
      return kF14;
    case Key::f15:
      return kF15;
    case Key::f16:
      return kF16;
    case Key::f17:
      return kF17;
    case Key::f18:
      return kF18;
    case Key::f19:
      return kF19;
    case Key::f20:
      return kF20;
    case Key::f21:
      return kF21;
    case Key::f22:
      return kF22;
    case Key::f23:
      return kF23;
    case Key::f24:
      return kF24;
    case Key::f25:
      return kF25;
    case Key::numpad_0:
      return kKp0;
    case Key::numpad_1:
      return kKp1;
    case Key::numpad_2:
      return kKp2;
    case Key::numpad_3:
      return kKp3;
    case Key::numpad_4:
      return kKp4;
    case Key::numpad_5:
      return kKp5;
    case Key::numpad_6:
      return kKp6;
    case Key::numpad_7:
      return kKp7;
    case Key::numpad_8:
      return kKp8;
    case Key::numpad_9:
      return kKp9;
    case Key::numpad_add:
      return kKpAdd;
    case Key::numpad_decimal:
      return kKpDecimal;
    case Key::numpad_divide:
      return kKpDivide;
    case Key::numpad_enter:
      return kKpEnter;
    case Key::numpad_multiply:
      return kKpMultiply;
    case Key::numpad_subtract:
      return kKpSubtract;
    case Key::escape:
      return kEscape;
    case Key::enter:
      return kEnter;
    case Key::tab:
      return kTab;
    case Key::backspace:
      // Ctrl with shift misses the first two rows, which compare all four modifiers. Outside level
      // 2 it reaches the row that compares only alt and ctrl, finds ctrl and sends BS. Shift alone
      // goes on to the last row and sends DEL.
      return kBackspace;
    default:
      // Keys such as numpad_equal, pause and the modifier keys end here; the empty span tells the
      // caller that this table has no sequence for them.
      return {};
  }
}

}  // namespace plinket::runtime
