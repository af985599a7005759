// The character-set model of a screen: which set each of the slots G0-G3
// holds, which slots are invoked into GL and GR, and a pending single shift.
// Designation and shift sequences change it; printing reads GL.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace plinket::terminal {

// G0-G3.
enum class CharsetSlot : uint8_t { g0, g1, g2, g3 };

// Which half of the code table a slot is invoked into.
enum class CharsetBank : uint8_t { gl, gr };

// What a slot holds; `utf8` and `ascii` translate nothing.
enum class Charset : uint8_t { utf8, ascii, british, dec_special };

// One per screen; the initial value is also what RIS and DECSTR restore.
struct CharsetState {
  std::array<Charset, 4> charsets{};  // indexed by CharsetSlot
  CharsetSlot gl = CharsetSlot::g0;
  CharsetSlot gr = CharsetSlot::g2;  // kept and saved, never used to print
  std::optional<CharsetSlot> single_shift;  // for the next printed character only

  friend bool operator==(const CharsetState&, const CharsetState&) = default;
};

inline void charset_state_configure(CharsetState& state, CharsetSlot slot, Charset charset) {
  state.charsets[static_cast<size_t>(slot)] = charset;
}

// A single shift always applies to GL; a locking shift leaves a pending
// single shift alone.
inline void charset_state_invoke(CharsetState& state, CharsetBank bank, CharsetSlot slot,
                                 bool single) {
  if (single) {
    state.single_shift = slot;
  } else if (bank == CharsetBank::gl) {
    state.gl = slot;
  } else {
    state.gr = slot;
  }
}

inline constexpr std::array<uint16_t, 31> kDecSpecialFrom0x60 = {
    0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
    0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
    0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};

// What a character set shows for a codepoint: British and DEC Special
// Graphics translate 0-255, everything above passes unchanged.
constexpr uint32_t charset_translate(Charset charset, uint32_t cp) {
  if (cp > 255) return cp;
  if (charset == Charset::british && cp == 0x23) return 0x00A3;
  if (charset == Charset::dec_special && cp >= 0x60 && cp <= 0x7E) return kDecSpecialFrom0x60[cp - 0x60];
  return cp;
}

}  // namespace plinket::terminal
