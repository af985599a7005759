// The decoder is Höhrmann's automaton: each byte has one of 12 classes, and
// (state, class) gives the next state; state 0 accepts, state 1 rejects.
#include "engine/tui/utf8.h"

#include <array>

namespace plinket::tui {
namespace {

constexpr uint8_t kAccept = 0;
constexpr uint8_t kReject = 1;

constexpr std::array<uint8_t, 256> make_byte_classes() {
  std::array<uint8_t, 256> c{};
  for (int b = 0x80; b <= 0x8F; b++) c[b] = 1;
  for (int b = 0x90; b <= 0x9F; b++) c[b] = 9;
  for (int b = 0xA0; b <= 0xBF; b++) c[b] = 7;
  c[0xC0] = c[0xC1] = 8;
  for (int b = 0xC2; b <= 0xDF; b++) c[b] = 2;
  c[0xE0] = 10;
  for (int b = 0xE1; b <= 0xEF; b++) c[b] = 3;
  c[0xED] = 4;
  c[0xF0] = 11;
  c[0xF1] = c[0xF2] = c[0xF3] = 6;
  c[0xF4] = 5;
  for (int b = 0xF5; b <= 0xFF; b++) c[b] = 8;
  return c;
}
constexpr std::array<uint8_t, 256> kByteClass = make_byte_classes();

// States: 0 accept, 1 reject, 2 one continuation left, 3 two left, 4 after
// E0 (A0-BF next), 5 after ED (80-9F next), 6 after F0 (90-BF next), 7 three
// left, 8 after F4 (80-8F next).
constexpr std::array<std::array<uint8_t, 12>, 9> make_transitions() {
  std::array<std::array<uint8_t, 12>, 9> t{};
  for (auto& row : t) row.fill(kReject);
  t[0] = {0, 1, 2, 3, 5, 8, 7, 1, 1, 1, 4, 6};
  t[2][1] = t[2][7] = t[2][9] = kAccept;
  t[3][1] = t[3][7] = t[3][9] = 2;
  t[4][7] = 2;
  t[5][1] = t[5][9] = 2;
  t[6][7] = t[6][9] = 3;
  t[7][1] = t[7][7] = t[7][9] = 3;
  t[8][1] = 3;
  return t;
}
constexpr auto kTransition = make_transitions();

}  // namespace

std::optional<char32_t> utf8_next_codepoint(Utf8Position& position) {
  const std::string_view bytes = position.bytes;
  if (position.offset >= bytes.size()) return std::nullopt;
  uint8_t state = kAccept;
  char32_t codepoint = 0;
  const size_t first = position.offset;
  for (size_t i = first; i < bytes.size(); i++) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    const uint8_t cls = kByteClass[byte];
    codepoint = state == kAccept ? (0xFFu >> cls) & byte : (byte & 0x3Fu) | (codepoint << 6);
    state = kTransition[state][cls];
    if (state == kAccept) {
      position.offset = i + 1;
      return codepoint;
    }
    if (state == kReject) {
      // The first byte is always consumed; a later one may start valid text.
      position.offset = i == first ? i + 1 : i;
      return kReplacementCharacter;
    }
  }
  position.offset = bytes.size();
  return kReplacementCharacter;
}

bool utf8_is_unfinished(std::string_view bytes) {
  uint8_t state = kAccept;
  for (char c : bytes) {
    state = kTransition[state][kByteClass[static_cast<uint8_t>(c)]];
    if (state == kAccept || state == kReject) return false;
  }
  return state != kAccept;
}

}  // namespace plinket::tui
