// The interned SGR style of a cell: 16 bytes, stored in a page's style set
// and compared and hashed as two 64-bit words. The all-zero style is the
// default style, which cells name with id 0 and the set never stores.
#pragma once

#include <cstdint>
#include <cstring>

namespace plinket::terminal {

enum class ColorTag : uint8_t { none = 0, palette = 1, rgb = 2 };

// Palette colours keep their index in `red`; green and blue are then 0.
struct StyleColor {
  ColorTag tag = ColorTag::none;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  friend bool operator==(StyleColor, StyleColor) = default;
};

inline constexpr StyleColor style_color_palette(uint8_t index) {
  return StyleColor{ColorTag::palette, index, 0, 0};
}
inline constexpr StyleColor style_color_rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return StyleColor{ColorTag::rgb, red, green, blue};
}

// `double_` stands for `double`.
enum class Underline : uint32_t { none = 0, single = 1, double_ = 2, curly = 3, dotted = 4, dashed = 5 };

struct StyleFlags {
  uint32_t bold : 1 = 0;
  uint32_t italic : 1 = 0;
  uint32_t faint : 1 = 0;
  uint32_t blink : 1 = 0;
  uint32_t inverse : 1 = 0;
  uint32_t invisible : 1 = 0;
  uint32_t strikethrough : 1 = 0;
  uint32_t overline : 1 = 0;
  Underline underline : 3 = Underline::none;
  uint32_t zero : 21 = 0;
};

struct Style {
  StyleColor fg_color;
  StyleColor bg_color;
  StyleColor underline_color;
  StyleFlags flags;
};
static_assert(sizeof(Style) == 16);

inline void style_words(const Style& style, uint64_t& low, uint64_t& high) {
  std::memcpy(&low, &style, 8);
  std::memcpy(&high, reinterpret_cast<const uint8_t*>(&style) + 8, 8);
}

// As two words: a 16-byte memcmp is not always expanded inline.
inline bool style_equal(const Style& a, const Style& b) {
  uint64_t a_low;
  uint64_t a_high;
  uint64_t b_low;
  uint64_t b_high;
  style_words(a, a_low, a_high);
  style_words(b, b_low, b_high);
  return ((a_low ^ b_low) | (a_high ^ b_high)) == 0;
}

inline bool style_is_default(const Style& style) {
  uint64_t low;
  uint64_t high;
  style_words(style, low, high);
  return (low | high) == 0;
}

inline uint64_t style_hash(const Style& style) {
  constexpr uint64_t kMultiplier = 0xBEA225F9EB34556Dull;
  uint64_t low;
  uint64_t high;
  style_words(style, low, high);
  uint64_t x = low ^ (high * 0x9E3779B97F4A7C15ull);
  x ^= x >> 32;
  x *= kMultiplier;
  x ^= x >> 29;
  x *= kMultiplier;
  x ^= x >> 32;
  x *= kMultiplier;
  x ^= x >> 29;
  return x;
}

}  // namespace plinket::terminal
