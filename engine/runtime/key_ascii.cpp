/*
 * Looks up the ASCII byte that a key stands for without modifiers, or nothing for keys outside the
 * table. The rows are turned at compile time into an array indexed by the key's value, so a lookup
 * is a bounds check and a read. Several keys can share a byte, as digit_1 and numpad_1 both give
 * '1', so the mapping cannot be reversed.
 */
#include "engine/runtime/key_ascii.h"

#include <array>

namespace plinket::runtime {

namespace {

using input::Key;

struct KeyAscii {
  Key key;
  uint8_t ascii;
};

// clang-format off
constexpr KeyAscii kKeyAscii[] = {
    {Key::backquote, '`'},
    {Key::backslash, '\\'},
    {Key::bracket_left, '['},
    {Key::bracket_right, ']'},
    {Key::comma, ','},
    {Key::digit_0, '0'}, {Key::digit_1, '1'}, {Key::digit_2, '2'}, {Key::digit_3, '3'}, {Key::digit_4, '4'},
    {Key::digit_5, '5'}, {Key::digit_6, '6'}, {Key::digit_7, '7'}, {Key::digit_8, '8'}, {Key::digit_9, '9'},
    {Key::equal, '='},
    {Key::key_a, 'a'}, {Key::key_b, 'b'}, {Key::key_c, 'c'}, {Key::key_d, 'd'}, {Key::key_e, 'e'},
    {Key::key_f, 'f'}, {Key::key_g, 'g'}, {Key::key_h, 'h'}, {Key::key_i, 'i'}, {Key::key_j, 'j'},
    {Key::key_k, 'k'}, {Key::key_l, 'l'}, {Key::key_m, 'm'}, {Key::key_n, 'n'}, {Key::key_o, 'o'},
    {Key::key_p, 'p'}, {Key::key_q, 'q'}, {Key::key_r, 'r'}, {Key::key_s, 's'}, {Key::key_t, 't'},
    {Key::key_u, 'u'}, {Key::key_v, 'v'}, {Key::key_w, 'w'}, {Key::key_x, 'x'}, {Key::key_y, 'y'},
    {Key::key_z, 'z'},
    {Key::minus, '-'},
    {Key::period, '.'},
    {Key::quote, '\''},
    {Key::semicolon, ';'},
    {Key::slash, '/'},
    {Key::space, ' '},
    {Key::tab, '\t'},
    {Key::numpad_0, '0'}, {Key::numpad_1, '1'}, {Key::numpad_2, '2'}, {Key::numpad_3, '3'},
    {Key::numpad_4, '4'}, {Key::numpad_5, '5'}, {Key::numpad_6, '6'}, {Key::numpad_7, '7'},
    {Key::numpad_8, '8'}, {Key::numpad_9, '9'},
    {Key::numpad_add, '+'},
    {Key::numpad_decimal, '.'},
    {Key::numpad_divide, '/'},
    {Key::numpad_equal, '='},
    {Key::numpad_multiply, '*'},
    {Key::numpad_subtract, '-'},
};
// clang-format on
static_assert(std::size(kKeyAscii) == 65);

// 0: the key prints nothing (no key prints NUL).
constexpr std::array<uint8_t, input::kKeyCount> kByKey = [] {
  std::array<uint8_t, input::kKeyCount> table{};
  // Row order does not matter, but a key listed twice would silently keep its last byte. A key at
  // or past kKeyCount would fail to compile, since constant evaluation rejects the index.
  for (const KeyAscii& row : kKeyAscii) table[static_cast<uint32_t>(row.key)] = row.ascii;
  return table;
}();

}  // namespace

std::optional<uint8_t> key_ascii(input::Key key) {
  auto index = static_cast<uint32_t>(key);
  // The range check comes first because a Key can hold a value past the table. Tab gives 9, not 0,
  // so it is returned.
  if (index >= kByKey.size() || kByKey[index] == 0) return std::nullopt;
  return kByKey[index];
}

}  // namespace plinket::runtime
