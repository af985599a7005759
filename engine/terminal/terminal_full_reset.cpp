/*
 * Returns a terminal to its defaults in place: the Terminal and its primary Screen objects
 * survive, only what they hold is replaced. The alternate screen is dropped first, then the
 * primary is rebuilt in order: pages, cursor, images, remaining state. The cursor step relies on
 * the page step, since it pins itself to the new first page. Terminal-wide state follows, with
 * single settings such as cursor blink written after the bulk assignments that would overwrite
 * them.
 */
#include "engine/terminal/terminal_full_reset.h"

#include "engine/terminal/fatal.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

// Only free items are given up. With none left the loop ends even if `allocated` is still above
// `keep`, and a failed take ends it too.
void trim_pool(MemoryPool& pool, uint64_t keep) {
  while (pool.allocated > keep && pool.free_count > 0) {
    Result<void*> item = memory_pool_take(pool);
    if (!item) return;
    memory_pool_discard(pool, *item);
  }
}

// Every page goes back, then the grid's pages are taken again: the pools
// hold at least that many blocks and nodes by then, so the new pages do
// not depend on fresh memory.
void reset_pages(PageList& list, uint16_t cols, uint16_t rows) {
  list.compression = CompressionProgress{};
  list.change_count &= kChangeCountMask;
  uint64_t per_page = page_list_standard_fit(cols, rows).rows_per_standard_page;
  // Rounds up, so a partly filled last page still counts: 50 rows at 20 per page give (50 + 19) /
  // 20 = 3.
  uint64_t needed = (rows + per_page - 1) / per_page;

  for (PageNode* node = list.first; node != nullptr;) {
    // Read before the links are cleared and the node is given back.
    PageNode* next = node->next;
    node->prev = node->next = nullptr;
    page_list_destroy_node(list, node, &list.page_bytes, false);
    node = next;
  }
  if (list.spare != nullptr) {
    page_list_destroy_node(list, list.spare, &list.page_bytes, false);
    list.spare = nullptr;
  }
  trim_pool(list.pools.pages, needed);
  trim_pool(list.pools.nodes, needed);

  Result<InitialPages> pages = page_list_init_pages(list.pools, list.page_serial, cols, rows);
  if (!pages) terminal_fatal("initPages failed");
  list.first = pages->first;
  list.last = pages->last;
  list.page_bytes = pages->page_bytes;
  list.total_rows = rows;
  list.capacity_ring = {};
  list.capacity_ring_index = 0;
  // The nodes these pins pointed into are gone, so each moves to the top-left cell and is marked
  // garbage. The viewport's mark is cleared just below and the cursor's in reset_cursor, as the
  // top left is a real position for both.
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) *pin = Pin{list.first, 0, 0, true};
  list.viewport_pin->garbage = false;
  list.viewport_kind = ViewportKind::active;
  list.viewport_row_offset_valid = false;
}

void reset_cursor(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  *cursor.page_pin = Pin{screen.pages.first, 0, 0};
  // Must come before the assignment below, which overwrites the hyperlink pointer. That assignment
  // carries over only `page_pin`, the pin the page list tracks.
  screen_hyperlink_destroy(screen.allocator, cursor.hyperlink);
  cursor = ScreenCursor{.page_pin = cursor.page_pin};
  screen_cursor_refresh(screen);
}

void reset_images(Screen& screen) {
  KittyImageStorage& images = screen.images;
  uint64_t limit = images.limit;
  KittyLoadingLimits limits = images.loading_limits;
  uint64_t revision = images.revision;
  kitty_image_storage_deinit(images, screen.allocator, screen);
  images = KittyImageStorage{};
  images.limit = limit;
  images.loading_limits = limits;
  // Counts on from the old value instead of restarting: 7 becomes 8, so the emptied storage does
  // not repeat a revision already used.
  images.revision = revision + 1;
}

void reset_screen_state(Screen& screen) {
  screen.saved_cursor.reset();
  screen.charset = CharsetState{};
  screen.kitty_keyboard = KittyKeyboardFlags{};
  screen.protected_mode = ProtectedMode::off;
  screen.semantic_seen = false;
  screen.prompt_submitted = false;
  screen.prompt_click = PromptClick::none;
  screen_clear_selection(screen);
}

TerminalFlags reset_flags(TerminalFlags flags, uint8_t checksum_flags) {
  TerminalFlags reset;
  reset.visible = flags.visible;
  reset.grow_from_history = flags.grow_from_history;
  reset.focused = 1;
  // Keeps the low five bits: 0xE3 becomes 0x03.
  reset.checksum_flags = checksum_flags & 0x1F;
  return reset;
}

}  // namespace

void terminal_full_reset(Terminal& terminal) {
  Screen& primary = *terminal.screens.primary;
  // The primary becomes active before the alternate is freed, so `active` is not left pointing at
  // a destroyed screen.
  terminal.active_key = ScreenKey::primary;
  terminal.active = &primary;
  if ((terminal.screens.present & kScreenAlternateBit) != 0 && terminal.screens.alternate != nullptr) {
    terminal.screens.present &= static_cast<uint8_t>(~kScreenAlternateBit);
    ++terminal.screen_generation.alternate;
    screen_deinit(*terminal.screens.alternate);
    primary.allocator.destroy(terminal.screens.alternate);
    terminal.screens.alternate = nullptr;
  }

  reset_pages(primary.pages, terminal.cols, terminal.rows);
  reset_cursor(primary);
  reset_images(primary);
  reset_screen_state(primary);

  terminal.flags = reset_flags(terminal.flags, terminal.default_checksum_flags);
  terminal.modes.values = terminal.modes.default_;
  terminal.modes.saved = kModeDefaults;
  tab_stops_reset(terminal.tabstops);
  terminal.previous_char.reset();
  byte_list_clear(terminal.pwd);
  byte_list_clear(terminal.title);
  glyph_registry_clear(terminal.glyphs, primary.allocator);
  if (terminal.kitty_dnd != nullptr) {
    terminal.kitty_dnd->chunk_metadata = KittyDndChunkMetadata{};
    terminal.kitty_dnd->chunk_open = false;
  }
  terminal.status_display = StatusDisplay::main;
  terminal.cursor_style_is_default = true;
  // Bounds are inclusive: a grid of 20 columns and 5 rows gets bottom 4 and right 19.
  terminal.scroll_region = ScrollRegion{0, static_cast<uint16_t>(terminal.rows - 1), 0,
                                        static_cast<uint16_t>(terminal.cols - 1)};
  // Has to follow the assignment of `modes.values`, which would undo it. Without a configured
  // default, blinking is turned on.
  modes_set(terminal.modes, Mode::cursor_blinking, terminal.default_cursor_blink.value_or(true));
  primary.cursor.shape = terminal.default_cursor_shape;
  terminal_refresh_plain_print(terminal);
  TerminalPalette& palette = terminal.colors.palette;
  palette.current = *palette.base;
  palette.changed.reset();
  terminal.flags.dirty_clear = 1;
}

}  // namespace plinket::terminal
