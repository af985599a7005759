// The cursor of a screen: moving it across pages, and keeping the references
// it holds in its page (its style and its hyperlink) valid in whatever page
// it is on. Every path that moves the cursor to another node releases the
// references in the old page and re-creates them in the new one; every path
// that replaces the cursor's node calls screen_cursor_page_replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

struct Page;
struct Screen;

// Points page_row and page_cell at the pin's row and cell.
void screen_cursor_refresh(Screen& screen);

// After the cursor's pin moved to another page: releases the cursor's style
// and hyperlink references in `old_page` (null when the page that held them
// is gone) and re-creates them in the pin's page, dropping and logging what
// cannot follow.
void screen_cursor_rehome(Screen& screen, Page* old_page);

// Moves the cursor within its row: cell pointer, pin column and x together.
// Inline: every carriage return takes it.
inline void screen_cursor_set_x(Screen& screen, uint16_t x) {
  ScreenCursor& cursor = screen.cursor;
  cursor.page_cell += int32_t(x) - int32_t(cursor.x);
  cursor.page_pin->x = x;
  cursor.x = x;
}

// The caller guarantees the n rows below the cursor exist.
void screen_cursor_down(Screen& screen, uint16_t n);

// Moves the cursor to (x, y) of the active area; never fails (a style or
// hyperlink that cannot follow into another page is dropped and logged).
void screen_cursor_absolute(Screen& screen, uint16_t x, uint16_t y);

// Re-derives x and y from the pin after page-list changes; a pin outside
// the active area puts the cursor at the active area's top-left.
void screen_cursor_reload(Screen& screen);

// Interns the cursor's style in its page, growing or splitting the page
// when the style set is full. OutOfMemory, or the split's error.
Result<void> screen_update_cursor_style(Screen& screen);

// Starts a hyperlink on the cursor: an explicit id, or without one the
// screen's next implicit number. Grows the page's hyperlink or string
// capacity and retries while they are full.
Result<void> screen_start_hyperlink(Screen& screen, std::string_view uri, std::optional<std::string_view> id);

// One attempt: ends the current hyperlink, then interns `link` in the
// cursor's page. OutOfMemory, or the page's error when it is full.
Result<void> screen_start_hyperlink_once(Screen& screen, const Hyperlink& link);

// Releases the cursor's hyperlink; nothing when there is none.
void screen_end_hyperlink(Screen& screen);

// After the cursor's node was replaced by a larger copy, whose sets do not
// hold the cursor's references.
void screen_cursor_page_replaced(Screen& screen);

}  // namespace plinket::terminal
