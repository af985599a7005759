// What the kitty colour protocol (OSC 21) asks for: query, set or reset a
// palette entry or one of eight special colours. A command holds its
// requests in the order of the items.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/config/color.h"

namespace plinket::terminal {

// The names are the protocol's keys.
#define PLINKET_KITTY_COLOR_SPECIALS(X)                                                    \
  X(foreground) X(background) X(selection_foreground) X(selection_background) X(cursor) \
  X(cursor_text) X(visual_bell) X(second_transparent_background)

enum class KittyColorSpecial : uint8_t {
#define PLINKET_KITTY_COLOR_SPECIAL_ENUM(name) name,
  PLINKET_KITTY_COLOR_SPECIALS(PLINKET_KITTY_COLOR_SPECIAL_ENUM)
#undef PLINKET_KITTY_COLOR_SPECIAL_ENUM
};

inline constexpr std::array<std::string_view, 8> kKittyColorSpecialNames = {
#define PLINKET_KITTY_COLOR_SPECIAL_NAME(name) #name,
    PLINKET_KITTY_COLOR_SPECIALS(PLINKET_KITTY_COLOR_SPECIAL_NAME)
#undef PLINKET_KITTY_COLOR_SPECIAL_NAME
};

inline std::string_view kitty_color_special_name(KittyColorSpecial special) {
  return kKittyColorSpecialNames[static_cast<uint8_t>(special)];
}

// `value`: a palette index, or a KittyColorSpecial.
struct KittyColorKey {
  enum class Kind : uint8_t { palette, special };
  Kind kind = Kind::palette;
  uint8_t value = 0;

  friend bool operator==(KittyColorKey, KittyColorKey) = default;
};

enum class KittyColorRequestTag : uint8_t { query, set, reset };

// terminal.kitty.color.OSC.Request; `color` is meaningful for `set`.
struct KittyColorRequest {
  KittyColorRequestTag tag = KittyColorRequestTag::query;
  KittyColorKey key;
  config::Rgb color;

  friend bool operator==(const KittyColorRequest&, const KittyColorRequest&) = default;
};

}  // namespace plinket::terminal
