// The row operations that printing, scrolling, inserting and deleting share:
// painting the cursor's row with its background, breaking wide characters
// at the margins and putting saved pins back. Each keeps the page's
// reference counts and the row flags exact, and none allocates (but the pin
// list).
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// With a cursor background colour, paints the cursor's whole row with it.
void screen_fill_row_background(Screen& screen);

// Before cells are shifted between the left and right margins: breaks the
// wide characters that straddle a margin.
void row_clear_split_wide_at_margins(const Terminal& terminal, Page& page, Row& row);

struct PinRestoreEntry {
  Pin* pin = nullptr;
  uint32_t y = 0;
  uint16_t x = 0;
};

// Tracked pins and the active-area points they must return to. The entries
// come from the screen's allocator.
struct PinRestoreList {
  Screen* screen = nullptr;
  PinRestoreEntry* entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

// Remembers the pin's active-area point; a pin outside the active area is
// not kept. OutOfMemory.
Result<void> screen_pin_restore_list_add(PinRestoreList& list, Pin* pin);

// Puts every pin back on its point (garbage flag cleared) where the point
// still resolves, then frees the entries.
void screen_restore_pins_from_points(PinRestoreList& list);

}  // namespace plinket::terminal
