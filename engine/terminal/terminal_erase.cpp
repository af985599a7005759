/*
 * Erases parts of the active screen relative to the cursor. Erasing above or below splits the
 * work: the cursor's row goes through the line erase, which handles wide characters and wrap
 * links, and the remaining rows are cleared as a region. A complete erase may first push a shell's
 * output into the history, after which the cursor has to be set up again on its new rows. Image
 * placements are kept in step with the cells: those in the cleared area or the erased history are
 * dropped, and the storage is marked changed only if something went.
 */
#include "engine/terminal/terminal_erase.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

// The cleared flag answers without a scan, so it may be set only on rows without text. A printed
// space counts as text, because only a zero codepoint is passed over.
bool row_has_text(const Page& page, const Row& row) {
  if (row.cleared) return false;
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (cells[x].has_codepoint() && cells[x].codepoint() != 0) return true;
  }
  return false;
}

// The lowest active row with text decides: a prompt there means the screen
// shows a shell whose output is worth keeping.
bool lowest_text_row_is_prompt(Screen& screen, uint16_t rows) {
  // Runs from the bottom row up; testing before the decrement lets the unsigned counter visit row
  // 0 and then stop.
  for (uint16_t y = rows; y-- > 0;) {
    Pin pin = page_list_pin(screen.pages, Point{0, y, PointTag::active}).value();
    const Page& page = page_node_page(*pin.node);
    const Row& row = page_row(page, pin.y);
    if (!row_has_text(page, row)) continue;
    // The first row with text settles it: output below a prompt gives false even if rows higher up
    // are prompts.
    return row.semantic_prompt != SemanticPrompt::none;
  }
  return false;
}

// Keeps the cursor at its place in the active area after the rows under its
// pin moved into the scrollback.
void cursor_after_scroll_clear(Screen& screen, PageNode* old_node) {
  ScreenCursor& cursor = screen.cursor;
  // Saved before the calls below set the cursor up again from its pin, and used to put it back
  // afterwards.
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  // old_node is the cursor's page from before the scroll. If the cursor is still on it, a reload
  // is enough; otherwise the page under it changed and the pin is made valid again first.
  if (screen_cursor_node(screen) == old_node) {
    screen_cursor_reload(screen);
  } else {
    cursor.page_pin->garbage = false;
    screen_cursor_page_replaced(screen);
  }
  screen_cursor_absolute(screen, x, y);
  screen.images.revision += 1;
}

// Removes the active area's placements and then every image that nothing
// shows any more.
void kitty_storage_clear_active(KittyImageStorage& storage, Terminal& terminal) {
  const Allocator& allocator = terminal.active->allocator;
  const uint32_t images_before = storage.images.count;
  const uint32_t placements_before = storage.placements.count;
  kitty_storage_delete_active_placements(storage, allocator, terminal, true);
  kitty_storage_delete_placements(storage);
  uint32_t position = 0;
  while (position < storage.images.count) {
    const uint32_t count = storage.images.count;
    // The id is copied out before the release, which may reorder the keys. With 7, 8, 9 and no
    // placements, removing 7 puts 9 in slot 0, then 9 goes and 8 follows, all at position 0.
    const uint32_t id = indexed_map_keys(storage.images)[position];
    kitty_storage_release_image(storage, allocator, id);
    // A removed image's slot holds the last one now.
    if (storage.images.count == count) ++position;
  }
  // Marked at most once however many went, and not at all when both counts are unchanged.
  if (storage.images.count != images_before || storage.placements.count != placements_before) {
    kitty_storage_mark_changed(storage);
  }
}

// Placements pinned in the history go with it; a pin already marked garbage
// lost its row to pruning and goes too.
void kitty_storage_drop_history_placements(Screen& screen) {
  KittyImageStorage& storage = screen.images;
  bool dropped = false;
  for (uint32_t i = 0; i < storage.placements.count;) {
    const KittyPlacement& placement = indexed_map_values(storage.placements)[i];
    const Pin* pin = placement.location.pin;
    // Kept are placements not tied to a pin and those whose live pin is in the active area.
    // Everything else falls through and is dropped.
    if (placement.location.kind != KittyPlacementLocationKind::pin || pin == nullptr ||
        (!pin->garbage && page_list_pin_in_active(screen.pages, *pin))) {
      ++i;
      continue;
    }
    // The last placement moves into slot i, which is looked at next.
    const KittyPlacementKey key = indexed_map_keys(storage.placements)[i];
    // From here on the placement reference must not be used, as its slot may hold another entry;
    // the key was copied for that reason.
    kitty_storage_untrack_placement_pin(storage, screen, key);
    dropped = true;
  }
  if (!dropped) return;
  kitty_storage_delete_placements(storage);
  kitty_storage_mark_changed(storage);
}

void erase_display_complete(Terminal& terminal, Screen& screen, bool protected_) {
  // Only the primary screen has its content saved, and the row scan runs last, once the cheaper
  // tests have passed.
  if (terminal.active_key == ScreenKey::primary && screen.semantic_seen &&
      lowest_text_row_is_prompt(screen, terminal.rows)) {
    PageNode* node = screen_cursor_node(screen);
    // Without memory the content is simply erased below.
    if (screen_scroll_clear(screen.pages)) cursor_after_scroll_clear(screen, node);
  }
  // Runs after a successful scroll too, so the rows that came in are also painted with the
  // cursor's background.
  screen_clear_region(screen, Point{0, 0, PointTag::active}, std::nullopt, protected_);
  screen.cursor.pending_wrap = false;
  kitty_storage_clear_active(screen.images, terminal);
  terminal.flags.dirty_clear = 1;
}

void erase_display_scrollback(Screen& screen) {
  PageList& list = screen.pages;
  // Without rows above the active area there is nothing to erase, and the revision stays as it is.
  if (list.total_rows <= list.rows) return;
  // Must come before the rows are erased: afterwards a history pin could name a surviving row and
  // look active.
  kitty_storage_drop_history_placements(screen);
  page_list_erase_rows(list, Point{0, 0, PointTag::history});
  screen_cursor_reload(screen);
  screen.images.revision += 1;
}

}  // namespace

std::string erase_line_mode_name(EraseLineMode mode) {
  switch (mode) {
    case EraseLineMode::right: return ".right";
    case EraseLineMode::left: return ".left";
    case EraseLineMode::complete: return ".complete";
    case EraseLineMode::right_unless_pending_wrap: return ".right_unless_pending_wrap";
  }
  return std::to_string(unsigned(mode));
}

void terminal_erase_line(Terminal& terminal, EraseLineMode mode, bool protected_) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  uint32_t start = 0;
  uint32_t end = terminal.cols;
  switch (mode) {
    case EraseLineMode::right:
      start = cursor.x;
      // On a tail the erase starts one cell earlier, so no half of a wide character is left
      // behind.
      if (cursor.x > 0 && cursor.page_cell->wide == Wide::spacer_tail) start -= 1;
      // The row's end is erased, so its text no longer runs on into the next row. Erasing to the
      // left leaves the end alone and keeps the link.
      screen_cursor_reset_wrap(screen);
      break;
    case EraseLineMode::left:
      // The end is exclusive: at column 2 cells 0 to 2 go, and a wide character under the cursor
      // adds its tail. The clamp keeps the end inside the row.
      end = cursor.x + 1u;
      if (cursor.page_cell->wide == Wide::wide) end += 1;
      end = std::min<uint32_t>(end, terminal.cols);
      break;
    case EraseLineMode::complete:
      screen_cursor_reset_wrap(screen);
      break;
    default:
      log_error("terminal", "unimplemented erase line mode: {}", erase_line_mode_name(mode));
      // Leaves before pending wrap, the dirty flag or a cell is touched.
      return;
  }
  cursor.pending_wrap = false;
  Row& row = *cursor.page_row;
  row.dirty = 1;
  Page& page = page_node_page(*screen_cursor_node(screen));
  // In ISO mode protected cells survive a plain erase as well. The two calls differ in their last
  // argument: the first takes a count, the second an end column.
  if (screen.protected_mode != ProtectedMode::iso && !protected_) {
    screen_clear_cells(screen, page, row, start, end - start);
  } else {
    screen_clear_unprotected_cells(screen, page, row, start, end);
  }
}


void terminal_erase_display(Terminal& terminal, EraseDisplayMode mode, bool protected_) {
  Screen& screen = *terminal.active;
  // Applies to whole-row clears; the line erase receives the raw flag because it tests for ISO
  // mode itself.
  const bool effective = protected_ || screen.protected_mode == ProtectedMode::iso;
  switch (mode) {
    case EraseDisplayMode::below:
      terminal_erase_line(terminal, EraseLineMode::right, protected_);
      if (screen.cursor.y + 1u < terminal.rows) {
        screen_clear_region(screen, Point{0, uint32_t(screen.cursor.y + 1u), PointTag::active}, std::nullopt,
                            effective);
      }
      return;
    case EraseDisplayMode::above:
      terminal_erase_line(terminal, EraseLineMode::left, protected_);
      // On row 0 there is nothing above, and y - 1 would wrap around.
      if (screen.cursor.y > 0) {
        screen_clear_region(screen, Point{0, 0, PointTag::active},
                            Point{uint16_t(terminal.cols - 1u), uint32_t(screen.cursor.y - 1u), PointTag::active},
                            effective);
      }
      return;
    case EraseDisplayMode::complete:
      erase_display_complete(terminal, screen, effective);
      return;
    case EraseDisplayMode::scrollback:
      erase_display_scrollback(screen);
      return;
    case EraseDisplayMode::scroll_complete: {
      PageNode* node = screen_cursor_node(screen);
      if (Result<void> cleared = screen_scroll_clear(screen.pages); !cleared) {
        log_warn("terminal", "scroll clear failed, doing a normal clear err={}", cleared.error());
        erase_display_complete(terminal, screen, effective);
        return;
      }
      // On success the old content lies in the history and no region clear follows, unlike in a
      // complete erase. The images are cleaned up last, when pins can be judged by where their
      // rows ended up.
      cursor_after_scroll_clear(screen, node);
      screen.cursor.pending_wrap = false;
      kitty_storage_clear_active(screen.images, terminal);
      return;
    }
  }
}

}  // namespace plinket::terminal
