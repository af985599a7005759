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

}  // namespace plinket::terminal
