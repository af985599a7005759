// The physical key of a native key code. The host gives XKB keycodes (the
// kernel's evdev code + 8); each row also keeps the macOS virtual key code
// of the same key, so both keyboards name a key alike. Codes that no row
// holds, and the keys of the table that carry no engine key (the ISO
// section key, the JIS keys, the volume keys), are unidentified; the
// keypad's Begin has a code of its own (PLINKET_KEYCODE_NUMPAD_BEGIN).
#pragma once

#include <cstdint>

#include "engine/input/key.h"

namespace plinket::runtime {

struct NativeKeyCode {
  input::Key key;
  uint16_t macos;  // 0xFFFF: no Mac keyboard has the key
  uint16_t xkb;
};

input::Key native_key_code_key(uint32_t xkb_keycode);

}  // namespace plinket::runtime
