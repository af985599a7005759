// `quick-terminal-size`: a primary and an optional secondary size, each a
// percentage ("25%") or pixels ("600px"); the host maps them to its axes.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class QuickTerminalSizeKind : uint8_t {
  none = 0,
  percentage = 1,
  pixels = 2,
};

// `percentage` for the percentage kind, `pixels` for the pixel kind.
struct QuickTerminalDimension {
  QuickTerminalSizeKind kind = QuickTerminalSizeKind::none;
  float percentage = 0;
  uint32_t pixels = 0;

  friend bool operator==(QuickTerminalDimension, QuickTerminalDimension) = default;
};

struct QuickTerminalSize {
  QuickTerminalDimension primary;
  QuickTerminalDimension secondary;

  friend bool operator==(QuickTerminalSize, QuickTerminalSize) = default;
};

// SIZE or SIZE,SIZE, each trimmed of blanks. Absent, empty or an empty
// part: ValueRequired; a second ",": TooManyArguments; neither "px" nor
// "%" at the end: MissingUnit; a bad or negative number: InvalidValue.
Result<QuickTerminalSize> parse_quick_terminal_size(ValueText text);

}  // namespace plinket::config
