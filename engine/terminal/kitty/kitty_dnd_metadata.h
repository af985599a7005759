// The metadata of a kitty drag-and-drop command (OSC 72): ':'-separated
// items of one key character, '=' and a value. Anything outside the key set
// or a malformed value makes the whole text malformed, and the command is
// then ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket::terminal {

// Absent keys are 0; t is 0 when no command kind was given. o keeps the
// value as sent (kitty_dnd_operation reads it), m is the more-chunks flag.
struct KittyDndMetadata {
  char t = 0;
  uint32_t i = 0;
  uint32_t o = 0;
  bool m = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

// None for a malformed text; an empty text has no items and is valid.
std::optional<KittyDndMetadata> kitty_dnd_parse_metadata(std::string_view text);

// 1 and 2 stay themselves, every other value is 0.
inline uint8_t kitty_dnd_operation(uint32_t o) { return o == 1 || o == 2 ? uint8_t(o) : 0; }

}  // namespace plinket::terminal
