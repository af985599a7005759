// Reflow: re-laying every row of a page list for a new column count. Rows
// that one logical line soft-wrapped over are joined and cut again at the new
// width; hard line ends stay. Destination pages are built while the source
// pages are read from the top of the history down, and each source page is
// released (or reused as the next destination page) once read. The entry is
// page_list_resize_reflow (page_list_resize.h).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;

// What a page-list resize is told. The cursor pin and the redraw pin are
// tracked pins of the list being resized; absent cols or rows keep the
// current value.
struct ResizeOptions {
  Pin* cursor_pin = nullptr;
  uint16_t cursor_x = 0;
  uint16_t cursor_y = 0;
  bool cursor_present = false;
  Pin* saved_cursor_pin = nullptr;  // the screen's saved cursor, when it has one
  Pin* redraw_pin = nullptr;       // first cell of the prompt the shell redraws
  bool redraw_through_end = false;  // the area runs to the end of the screen
  bool redraw_present = false;
  std::optional<uint16_t> cols;
  std::optional<uint16_t> rows;
  bool reflow = false;
  bool grow_from_history = false;
};

// The write position in the destination pages. The two caches are cleared
// whenever the cursor moves to another destination page.
struct ReflowCursor {
  PageNode* node = nullptr;
  Page* page = nullptr;
  Row* row = nullptr;
  uint64_t new_rows = 0;    // row advances owed (blank rows, pending line ends)
  uint64_t total_rows = 0;  // rows the destination pages hold
  const Page* style_source = nullptr;
  uint16_t style_source_id = 0;
  uint16_t style_destination_id = 0;
  const Page* capacity_source = nullptr;
  PageCapacity capacity;
  bool capacity_valid = false;
  uint16_t x = 0;
  uint16_t y = 0;
  bool pending_wrap = false;
  bool sealed = false;  // a page moved whole: the next row starts a new page
};

// A destination page with `capacity`, linked after the cursor's node, with
// one used row; the cursor goes to its row 0, column 0. OutOfMemory.
Result<void> reflow_cursor_new_page(ReflowCursor& cursor, PageList& list, const PageCapacity& capacity);

}  // namespace plinket::terminal
