/*
 * Finds a key's kitty protocol code, final byte and modifier flag by direct indexing instead of a
 * search. One macro list expands into an array of rows, and a lambda run at compile time inverts
 * that array into one byte per key. The lookup reads the byte for the key, then the row it points
 * to. Both tables are constants, so calls share no mutable state and need no setup.
 */
#include "engine/runtime/kitty_functional_keys.h"

#include <array>

namespace plinket::runtime {

namespace {

// X(key, code, final byte, modifier key)
// clang-format off
#define PLINKET_KITTY_FUNCTIONAL_KEYS(X) \
  X(escape, 27, 'u', false) \
  X(enter, 13, 'u', false) \
  X(tab, 9, 'u', false) \
  X(backspace, 127, 'u', false) \
  X(insert, 2, '~', false) \
  X(delete_, 3, '~', false) \
  X(page_up, 5, '~', false) \
  X(page_down, 6, '~', false) \
  X(arrow_left, 1, 'D', false) \
  X(arrow_right, 1, 'C', false) \
  X(arrow_up, 1, 'A', false) \
  X(arrow_down, 1, 'B', false) \
  X(home, 1, 'H', false) \
  X(end, 1, 'F', false) \
  X(caps_lock, 57358, 'u', true) \
  X(scroll_lock, 57359, 'u', false) \
  X(num_lock, 57360, 'u', true) \
  X(print_screen, 57361, 'u', false) \
  X(pause, 57362, 'u', false) \
  X(context_menu, 57363, 'u', false) \
  X(f1, 1, 'P', false) \
  X(f2, 1, 'Q', false) \
  X(f3, 13, '~', false) \
  X(f4, 1, 'S', false) \
  X(f5, 15, '~', false) \
  X(f6, 17, '~', false) \
  X(f7, 18, '~', false) \
  X(f8, 19, '~', false) \
  X(f9, 20, '~', false) \
  X(f10, 21, '~', false) \
  X(f11, 23, '~', false) \
  X(f12, 24, '~', false) \
  X(f13, 57376, 'u', false) \
  X(f14, 57377, 'u', false) \
  X(f15, 57378, 'u', false) \
  X(f16, 57379, 'u', false) \
  X(f17, 57380, 'u', false) \
  X(f18, 57381, 'u', false) \
  X(f19, 57382, 'u', false) \
  X(f20, 57383, 'u', false) \
  X(f21, 57384, 'u', false) \
  X(f22, 57385, 'u', false) \
  X(f23, 57386, 'u', false) \
  X(f24, 57387, 'u', false) \
  X(f25, 57388, 'u', false) \
  X(numpad_0, 57399, 'u', false) \
  X(numpad_1, 57400, 'u', false) \
  X(numpad_2, 57401, 'u', false) \
  X(numpad_3, 57402, 'u', false) \
  X(numpad_4, 57403, 'u', false) \
  X(numpad_5, 57404, 'u', false) \
  X(numpad_6, 57405, 'u', false) \
  X(numpad_7, 57406, 'u', false) \
  X(numpad_8, 57407, 'u', false) \
  X(numpad_9, 57408, 'u', false) \
  X(numpad_decimal, 57409, 'u', false) \
  X(numpad_divide, 57410, 'u', false) \
  X(numpad_multiply, 57411, 'u', false) \
  X(numpad_subtract, 57412, 'u', false) \
  X(numpad_add, 57413, 'u', false) \
  X(numpad_enter, 57414, 'u', false) \
  X(numpad_equal, 57415, 'u', false) \
  X(numpad_separator, 57416, 'u', false) \
  X(numpad_left, 57417, 'u', false) \
  X(numpad_right, 57418, 'u', false) \
  X(numpad_up, 57419, 'u', false) \
  X(numpad_down, 57420, 'u', false) \
  X(numpad_page_up, 57421, 'u', false) \
  X(numpad_page_down, 57422, 'u', false) \
  X(numpad_home, 57423, 'u', false) \
  X(numpad_end, 57424, 'u', false) \
  X(numpad_insert, 57425, 'u', false) \
  X(numpad_delete, 57426, 'u', false) \
  X(numpad_begin, 57427, 'u', false) \
  X(shift_left, 57441, 'u', true) \
  X(control_left, 57442, 'u', true) \
  X(alt_left, 57443, 'u', true) \
  X(meta_left, 57444, 'u', true) \
  X(shift_right, 57447, 'u', true) \
  X(control_right, 57448, 'u', true) \
  X(alt_right, 57449, 'u', true) \
  X(meta_right, 57450, 'u', true)

// clang-format on

constexpr KittyFunctionalKey kKittyFunctionalKeys[] = {
#define PLINKET_KITTY_KEY_ROW(key, code, final, modifier) \
  KittyFunctionalKey{input::Key::key, code, final, modifier},
    PLINKET_KITTY_FUNCTIONAL_KEYS(PLINKET_KITTY_KEY_ROW)
#undef PLINKET_KITTY_KEY_ROW
};
// The protocol's Menu key is kept: without its row the key, which has a
// legacy sequence, would send nothing once a program asks for the protocol.
static_assert(std::size(kKittyFunctionalKeys) == 82);

// Row index + 1 by key; 0 for keys without a row.
constexpr std::array<uint8_t, input::kKeyCount> kRowByKey = [] {
  std::array<uint8_t, input::kKeyCount> rows{};
  // The 82 rows store 1 to 82, which fits a byte; a 256th row would wrap to 0 and its key would
  // look absent. If a key stood in the list twice, the later row would win.
  for (size_t i = 0; i < std::size(kKittyFunctionalKeys); ++i)
    rows[static_cast<uint32_t>(kKittyFunctionalKeys[i].key)] = static_cast<uint8_t>(i + 1);
  return rows;
}();

}  // namespace

// Keys may share a code, so a caller needs the final byte as well: enter is 13 with 'u', f3 is 13
// with '~', and the arrows, home and end all have code 1. The row is returned as a copy.
std::optional<KittyFunctionalKey> kitty_functional_key(input::Key key) {
  auto index = static_cast<uint32_t>(key);
  // The range test comes first because operator[] does not check its index, and an enum can hold a
  // number outside the table.
  if (index >= kRowByKey.size() || kRowByKey[index] == 0) return std::nullopt;
  // Undoes the + 1 of the table: escape is row 0 and stored as 1, so 1 - 1 finds it again. The
  // test above has ruled out 0, which would give index -1.
  return kKittyFunctionalKeys[kRowByKey[index] - 1];
}

}  // namespace plinket::runtime
