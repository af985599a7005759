// What the xterm colour OSCs (4, 5, 10 to 19, 104, 105, 110 to 119) ask for:
// set, query or reset a palette entry, a special colour or a dynamic colour.
// The requests of one OSC are kept in order in a list whose elements never
// move: two inline, the rest in shelves of 4, 8, 16 ... from the parser's
// allocator, freed when the parser resets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/color.h"

namespace plinket::terminal {

enum class OscSpecialColor : uint8_t { bold, underline, blink, reverse, italic };

// Numbered by the OSC that sets each one.
enum class OscDynamicColor : uint8_t {
  foreground = 10,
  background = 11,
  cursor = 12,
  pointer_foreground = 13,
  pointer_background = 14,
  tektronix_foreground = 15,
  tektronix_background = 16,
  highlight_background = 17,
  tektronix_cursor = 18,
  highlight_foreground = 19,
};

enum class OscColorTargetKind : uint8_t { palette, special, dynamic };

// `value`: a palette index, an OscSpecialColor or an OscDynamicColor.
struct OscColorTarget {
  OscColorTargetKind kind = OscColorTargetKind::palette;
  uint8_t value = 0;

  friend bool operator==(OscColorTarget, OscColorTarget) = default;
};

enum class OscColorRequestTag : uint8_t { set, query, reset, reset_palette, reset_special };

// terminal.osc.parsers.color.Request. `color` is meaningful for `set`,
// `target` for set, query and reset.
struct OscColorRequest {
  OscColorRequestTag tag = OscColorRequestTag::query;
  OscColorTarget target;
  config::Rgb color;

  friend bool operator==(const OscColorRequest&, const OscColorRequest&) = default;
};

inline constexpr size_t kOscColorInlineRequests = 2;
inline constexpr size_t kOscColorShelfSlots = 24;

// Invariants: `len` elements; element i < 2 is in `inline_items`, element
// i >= 2 in shelf floor(log2(i + 2)) - 2, which holds 2^(shelf + 2) elements.
// `shelves` is null or a table of kOscColorShelfSlots pointers, of which the
// first `shelf_count` are allocated.
struct OscColorRequestList {
  OscColorRequest inline_items[kOscColorInlineRequests];
  OscColorRequest** shelves = nullptr;
  uint8_t shelf_count = 0;
  size_t len = 0;
};

// Adds one request at the end; OutOfMemory leaves the list as it was.
Result<OscColorRequest*> osc_color_request_list_append(OscColorRequestList& list,
                                                       const Allocator& alloc,
                                                       const OscColorRequest& request);

const OscColorRequest& osc_color_request_list_at(const OscColorRequestList& list, size_t index);

// Frees the shelves, last to first, then their table; the list is empty.
void osc_color_request_list_deinit(OscColorRequestList& list, const Allocator& alloc);

}  // namespace plinket::terminal
