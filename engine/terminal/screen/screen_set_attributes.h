// SGR: walking the parameters of CSI Pm m into the cursor's style, and
// committing the new style to the cursor's page once per sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page/style.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// The parameters as collected (each saturated at 65535), with bit i of
// `separators` set when parameter i was followed by a colon.
struct AttributeIterator {
  std::span<const uint16_t> params;
  uint32_t separators = 0;
  size_t index = 0;  // the next parameter
};

// Applies every remaining parameter to `style`. Out-of-range values never
// fail: meaningless parameters are ignored, palette indexes and colour
// components are taken modulo 256, underline kinds above 5 are single.
void attributes_apply(AttributeIterator& it, Style& style);

// The page is touched only when the style changed. When the commit fails the
// old style is put back (the default style when even that cannot be
// committed) and the first failure is returned. The parameters come as
// collected, in registers rather than as an iterator in memory.
Result<void> screen_set_attributes(Screen& screen, std::span<const uint16_t> params, uint32_t separators);

// The same on the active screen, for the stream to reach in one call.
Result<void> terminal_set_attributes(Terminal& terminal, std::span<const uint16_t> params, uint32_t separators);

}  // namespace plinket::terminal
