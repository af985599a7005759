// Colours that may name the cell's own colours instead of an RGB value
// (selection, cursor and search colours).
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class TerminalColorKind : uint8_t {
  color = 0,
  cell_foreground = 1,
  cell_background = 2,
};

// `rgb` only for the colour kind.
struct TerminalColor {
  TerminalColorKind kind = TerminalColorKind::color;
  Rgb rgb;

  friend bool operator==(TerminalColor, TerminalColor) = default;
};

// "cell-foreground" or "cell-background" exactly, else a colour text.
// Absent: ValueRequired; no colour: InvalidValue.
Result<TerminalColor> parse_terminal_color(ValueText text);

}  // namespace plinket::config
