/*
 * Maps an XKB keycode to the engine's key by indexing a table of 256 entries. One macro list
 * expands into rows that pair a key with its macOS code and its evdev code plus 8, and a lambda
 * run at compile time spreads those rows over the table by XKB code. The macOS column takes no
 * part in the lookup. The codes name physical keys, so the keyboard layout has no influence: KEY_A
 * is evdev 30, and 38 gives key_a whatever letter the layout puts there.
 */
#include "engine/runtime/native_key_code.h"

#include <linux/input-event-codes.h>

#include <array>

#include "engine/plinket.h"

namespace plinket::runtime {

namespace {

// X(key, macOS virtual key code, evdev code), by macOS code, then the keys
// only PC keyboards have.
// clang-format off
#define PLINKET_NATIVE_KEY_CODES(X) \
  X(key_a, 0x00, KEY_A) \
  X(key_s, 0x01, KEY_S) \
  X(key_d, 0x02, KEY_D) \
  X(key_f, 0x03, KEY_F) \
  X(key_h, 0x04, KEY_H) \
  X(key_g, 0x05, KEY_G) \
  X(key_z, 0x06, KEY_Z) \
  X(key_x, 0x07, KEY_X) \
  X(key_c, 0x08, KEY_C) \
  X(key_v, 0x09, KEY_V) \
  X(key_b, 0x0B, KEY_B) \
  X(key_q, 0x0C, KEY_Q) \
  X(key_w, 0x0D, KEY_W) \
  X(key_e, 0x0E, KEY_E) \
  X(key_r, 0x0F, KEY_R) \
  X(key_y, 0x10, KEY_Y) \
  X(key_t, 0x11, KEY_T) \
  X(digit_1, 0x12, KEY_1) \
  X(digit_2, 0x13, KEY_2) \
  X(digit_3, 0x14, KEY_3) \
  X(digit_4, 0x15, KEY_4) \
  X(digit_6, 0x16, KEY_6) \
  X(digit_5, 0x17, KEY_5) \
  X(equal, 0x18, KEY_EQUAL) \
  X(digit_9, 0x19, KEY_9) \
  X(digit_7, 0x1A, KEY_7) \
  X(minus, 0x1B, KEY_MINUS) \
  X(digit_8, 0x1C, KEY_8) \
  X(digit_0, 0x1D, KEY_0) \
  X(bracket_right, 0x1E, KEY_RIGHTBRACE) \
  X(key_o, 0x1F, KEY_O) \
  X(key_u, 0x20, KEY_U) \
  X(bracket_left, 0x21, KEY_LEFTBRACE) \
  X(key_i, 0x22, KEY_I) \
  X(key_p, 0x23, KEY_P) \
  X(enter, 0x24, KEY_ENTER) \
  X(key_l, 0x25, KEY_L) \
  X(key_j, 0x26, KEY_J) \
  X(quote, 0x27, KEY_APOSTROPHE) \
  X(key_k, 0x28, KEY_K) \
  X(semicolon, 0x29, KEY_SEMICOLON) \
  X(backslash, 0x2A, KEY_BACKSLASH) \
  X(comma, 0x2B, KEY_COMMA) \
  X(slash, 0x2C, KEY_SLASH) \
  X(key_n, 0x2D, KEY_N) \
  X(key_m, 0x2E, KEY_M) \
  X(period, 0x2F, KEY_DOT) \
  X(tab, 0x30, KEY_TAB) \
  X(space, 0x31, KEY_SPACE) \
  X(backquote, 0x32, KEY_GRAVE) \
  X(backspace, 0x33, KEY_BACKSPACE) \
  X(escape, 0x35, KEY_ESC) \
  X(meta_right, 0x36, KEY_RIGHTMETA) \
  X(meta_left, 0x37, KEY_LEFTMETA) \
  X(shift_left, 0x38, KEY_LEFTSHIFT) \
  X(caps_lock, 0x39, KEY_CAPSLOCK) \
  X(alt_left, 0x3A, KEY_LEFTALT) \
  X(control_left, 0x3B, KEY_LEFTCTRL) \
  X(shift_right, 0x3C, KEY_RIGHTSHIFT) \
  X(alt_right, 0x3D, KEY_RIGHTALT) \
  X(control_right, 0x3E, KEY_RIGHTCTRL) \
  X(f17, 0x40, KEY_F17) \
  X(numpad_decimal, 0x41, KEY_KPDOT) \
  X(numpad_multiply, 0x43, KEY_KPASTERISK) \
  X(numpad_add, 0x45, KEY_KPPLUS) \
  X(num_lock, 0x47, KEY_NUMLOCK) \
  X(numpad_divide, 0x4B, KEY_KPSLASH) \
  X(numpad_enter, 0x4C, KEY_KPENTER) \
  X(numpad_subtract, 0x4E, KEY_KPMINUS) \
  X(f18, 0x4F, KEY_F18) \
  X(f19, 0x50, KEY_F19) \
  X(numpad_equal, 0x51, KEY_KPEQUAL) \
  X(numpad_0, 0x52, KEY_KP0) \
  X(numpad_1, 0x53, KEY_KP1) \
  X(numpad_2, 0x54, KEY_KP2) \
  X(numpad_3, 0x55, KEY_KP3) \
  X(numpad_4, 0x56, KEY_KP4) \
  X(numpad_5, 0x57, KEY_KP5) \
  X(numpad_6, 0x58, KEY_KP6) \
  X(numpad_7, 0x59, KEY_KP7) \
  X(f20, 0x5A, KEY_F20) \
  X(numpad_8, 0x5B, KEY_KP8) \
  X(numpad_9, 0x5C, KEY_KP9) \
  X(f5, 0x60, KEY_F5) \
  X(f6, 0x61, KEY_F6) \
  X(f7, 0x62, KEY_F7) \
  X(f3, 0x63, KEY_F3) \
  X(f8, 0x64, KEY_F8) \
  X(f9, 0x65, KEY_F9) \
  X(f11, 0x67, KEY_F11) \
  X(f13, 0x69, KEY_F13) \
  X(f16, 0x6A, KEY_F16) \
  X(f14, 0x6B, KEY_F14) \
  X(f10, 0x6D, KEY_F10) \
  X(context_menu, 0x6E, KEY_COMPOSE) \
  X(f12, 0x6F, KEY_F12) \
  X(f15, 0x71, KEY_F15) \
  X(insert, 0x72, KEY_INSERT) \
  X(home, 0x73, KEY_HOME) \
  X(page_up, 0x74, KEY_PAGEUP) \
  X(delete_, 0x75, KEY_DELETE) \
  X(f4, 0x76, KEY_F4) \
  X(end, 0x77, KEY_END) \
  X(f2, 0x78, KEY_F2) \
  X(page_down, 0x79, KEY_PAGEDOWN) \
  X(f1, 0x7A, KEY_F1) \
  X(arrow_left, 0x7B, KEY_LEFT) \
  X(arrow_right, 0x7C, KEY_RIGHT) \
  X(arrow_down, 0x7D, KEY_DOWN) \
  X(arrow_up, 0x7E, KEY_UP) \
  X(f21, 0xFFFF, KEY_F21) \
  X(f22, 0xFFFF, KEY_F22) \
  X(f23, 0xFFFF, KEY_F23) \
  X(f24, 0xFFFF, KEY_F24) \
  X(print_screen, 0xFFFF, KEY_SYSRQ) \
  X(scroll_lock, 0xFFFF, KEY_SCROLLLOCK) \
  X(pause, 0xFFFF, KEY_PAUSE) \
  X(help, 0xFFFF, KEY_HELP) \
  X(numpad_paren_left, 0xFFFF, KEY_KPLEFTPAREN) \
  X(numpad_paren_right, 0xFFFF, KEY_KPRIGHTPAREN) \
  X(copy, 0xFFFF, KEY_COPY) \
  X(cut, 0xFFFF, KEY_CUT) \
  X(paste, 0xFFFF, KEY_PASTE)

// clang-format on

constexpr NativeKeyCode kNativeKeyCodes[] = {
#define PLINKET_NATIVE_KEY_ROW(key, macos, evdev) NativeKeyCode{input::Key::key, macos, (evdev) + 8},
    PLINKET_NATIVE_KEY_CODES(PLINKET_NATIVE_KEY_ROW)
#undef PLINKET_NATIVE_KEY_ROW
};
// A PC keyboard's Copy, Cut and Paste keys, which no Mac keyboard has, are
// keys of their own so that their bindings can take them.
static_assert(std::size(kNativeKeyCodes) == 123);

// XKB keycodes run from 8 to 255.
constexpr std::array<input::Key, 256> kByXkb = [] {
  // Codes without a row keep this value-initialized entry, and the lookup returns it as it is, so
  // `unidentified` has to be the enumerator with value 0.
  std::array<input::Key, 256> keys{};
  // The index is the XKB code, not the macOS one, so the many rows with 0xFFFF do not collide. Two
  // rows with the same evdev code would leave only the later key, without an error, as the
  // assertion above checks the number of rows and not their codes. A code past 255 would stop
  // compilation, since a constant expression may not index outside the array.
  for (const NativeKeyCode& row : kNativeKeyCodes) keys[row.xkb] = row.key;
  return keys;
}();

}  // namespace

input::Key native_key_code_key(uint32_t xkb_keycode) {
  // The list has no row for numpad_begin, so this constant is the one way to get that key. Testing
  // it first keeps the answer independent of the table's size and content.
  if (xkb_keycode == PLINKET_KEYCODE_NUMPAD_BEGIN) return input::Key::numpad_begin;
  // The code is compared at full width before it becomes an index and is not cut to a byte: 256 +
  // 38 = 294 gives unidentified, not key_a.
  return xkb_keycode < kByXkb.size() ? kByXkb[xkb_keycode] : input::Key::unidentified;
}

}  // namespace plinket::runtime
