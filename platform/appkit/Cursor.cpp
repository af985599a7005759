/*
 * Turns a cursor into its CSS name by using the enumerator's value as an index into a table, so
 * the enumeration and the table must change together.
 */
#include "platform/appkit/Cursor.h"

#include <array>

namespace orvane::platform {

namespace {

// In the enumeration's order.
constexpr std::array<const char*, 34> kNames{
    "default",     "text",        "vertical-text", "pointer",     "context-menu", "help",        "wait",
    "progress",    "crosshair",   "cell",          "alias",       "copy",         "move",        "not-allowed",
    "no-drop",     "grab",        "grabbing",      "all-scroll",  "col-resize",   "row-resize",  "ew-resize",
    "ns-resize",   "n-resize",    "s-resize",      "w-resize",    "e-resize",     "ne-resize",   "nw-resize",
    "se-resize",   "sw-resize",   "nesw-resize",   "nwse-resize", "zoom-in",      "zoom-out",
};
// Catches a missing or extra name, not two names in swapped places.
static_assert(kNames.size() == size_t(Cursor::zoomOut) + 1);

}  // namespace

const char* cursorName(Cursor cursor) {
  const auto index = size_t(cursor);
  // A value outside the enumeration, a negative one included since the cast makes it huge, gets
  // "default".
  return index < kNames.size() ? kNames[index] : kNames[0];
}

}  // namespace orvane::platform
