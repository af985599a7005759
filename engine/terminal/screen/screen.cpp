/*
 * Builds and frees a screen, and keeps its cursor, hyperlink record and selection in step with the
 * page list they point into. screen_init creates the page list first, since the cursor's pin is
 * tracked in it, and screen_deinit frees the images and the cursor's link before the list goes. A
 * selection that loses text goes through two steps: screen_lose_selection_end marks the pin
 * garbage, and screen_drop_lost_selection later reads that mark and decides whether to clear.
 */
#include "engine/terminal/screen/screen.h"

#include <cstring>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::terminal {

namespace {

// An empty input gives an empty view without allocating and is no failure. `ok` is lowered on
// failure but never raised, so one flag can gather the outcome of several copies.
std::string_view copy_bytes(const Allocator& allocator, std::string_view bytes, bool& ok) {
  if (bytes.empty()) return {};
  std::span<char> copy = allocator.alloc_array<char>(bytes.size());
  if (copy.empty()) {
    ok = false;
    return {};
  }
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  return {copy.data(), copy.size()};
}

// The view's length doubles as the allocation's size, so a string stored in a record must keep the
// exact length copy_bytes gave it.
void free_bytes(const Allocator& allocator, std::string_view bytes) {
  if (!bytes.empty()) allocator.free(const_cast<char*>(bytes.data()), bytes.size(), alignof(char));
}

}  // namespace

Hyperlink* screen_hyperlink_create(const Allocator& allocator, const Hyperlink& link) {
  Hyperlink* record = allocator.create<Hyperlink>();
  if (record == nullptr) return nullptr;
  bool ok = true;
  record->kind = link.kind;
  record->implicit_id = link.implicit_id;
  record->uri = copy_bytes(allocator, link.uri, ok);
  // The id bytes are copied for an explicit link alone; an implicit one is told apart by
  // implicit_id.
  if (link.kind == HyperlinkKind::explicit_id) record->explicit_id = copy_bytes(allocator, link.explicit_id, ok);
  // A failed copy came back as an empty view, which free_bytes skips, so the ordinary destroy also
  // undoes a half-filled record.
  if (!ok) {
    screen_hyperlink_destroy(allocator, record);
    return nullptr;
  }
  return record;
}

// Null is accepted because the cursor often has no link. The strings go first, as their views are
// stored in the record.
void screen_hyperlink_destroy(const Allocator& allocator, Hyperlink* link) {
  if (link == nullptr) return;
  free_bytes(allocator, link->uri);
  free_bytes(allocator, link->explicit_id);
  allocator.destroy(link);
}

Result<Screen> screen_init(Allocator page_allocator, Allocator allocator, const ScreenOptions& options) {
  PageListOptions list_options{.cols = options.cols,
                               .rows = options.rows,
                               .max_bytes = options.history_max_bytes,
                               .max_history_rows = options.history_max_rows};
  Result<PageList> pages = page_list_init(allocator, page_allocator, list_options);
  if (!pages) return fail(Error::OutOfMemory);
  Screen screen;
  screen.page_allocator = page_allocator;
  screen.allocator = allocator;
  screen.pages = *pages;
  // The cursor starts at row 0, column 0 of the first page.
  Result<Pin*> pin = page_list_track_pin(screen.pages, Pin{screen.pages.first, 0, 0});
  if (!pin) {
    // At this point the page list is the one thing that needs undoing.
    page_list_deinit(screen.pages);
    return fail(Error::OutOfMemory);
  }
  screen.cursor.page_pin = *pin;
  screen_cursor_refresh(screen);
  // An unset limit compares unequal to 0, so it counts as having history; just an explicit 0 bytes
  // sets the flag. A history_max_rows of 0 does not.
  screen.no_scrollback = options.history_max_bytes == uint64_t{0};
  kitty_image_storage_set_limit(screen.images, allocator, screen, options.image_limit);
  screen.images.loading_limits = options.image_limits;
  return screen;
}

void screen_deinit(Screen& screen) {
  kitty_image_storage_deinit(screen.images, screen.allocator, screen);
  screen_hyperlink_destroy(screen.allocator, screen.cursor.hyperlink);
  // The cursor's fields are cleared along with the record, so nothing is left pointing at freed
  // memory.
  screen.cursor.hyperlink = nullptr;
  screen.cursor.hyperlink_id = 0;
  page_list_deinit(screen.pages);
  screen.cursor.page_pin = nullptr;
}

Result<PageNode*> screen_increase_capacity(Screen& screen, PageNode* node, std::optional<CapacityField> adjustment) {
  // Asked before growing, because afterwards the old node may have been replaced and the
  // comparison would say nothing.
  bool cursor_page = screen_cursor_node(screen) == node;
  Result<PageNode*> grown = page_list_increase_capacity(screen.pages, node, adjustment);
  // On failure the cursor is left as it was.
  if (!grown) return grown;
  if (cursor_page) screen_cursor_page_replaced(screen);
  return grown;
}

void screen_clear_selection(Screen& screen) {
  if (!screen.selection) return;
  // An untracked selection holds no tracked pins, so there is nothing to give back. Tracked ones
  // must be untracked before the reset below, which discards the pointers to them.
  if (screen.selection->tracking == SelectionTracking::tracked) {
    if (screen.selection->tracked.start != nullptr) page_list_untrack_pin(screen.pages, screen.selection->tracked.start);
    if (screen.selection->tracked.end != nullptr) page_list_untrack_pin(screen.pages, screen.selection->tracked.end);
  }
  screen.dirty |= kScreenDirtySelection;
  screen.selection.reset();
}

void screen_drop_lost_selection(Screen& screen) {
  if (!screen.selection || screen.selection->tracking != SelectionTracking::tracked) return;
  const TrackedSelectionPins& ends = screen.selection->tracked;
  const bool start_lost = ends.start != nullptr && ends.start->garbage;
  const bool end_lost = ends.end != nullptr && ends.end->garbage;
  bool lost = start_lost || end_lost;
  // With one end of a plain selection lost, what matters is whether it was the earlier one.
  // Forward with the start lost: true != true is false, so it stays. Forward with the end lost:
  // false != true, so it is cleared. In a reversed selection the two outcomes swap. With both ends
  // lost this step is skipped and the selection goes.
  if (!screen.selection->rectangle && start_lost != end_lost) {
    const bool start_first = selection_order(*screen.selection, screen) == SelectionOrder::forward;
    lost = start_lost != start_first;
  }
  if (lost) screen_clear_selection(screen);
}

bool screen_lose_selection_end(const Screen& screen, Pin& pin) {
  const std::optional<Selection>& selection = screen.selection;
  if (!selection || selection->tracking != SelectionTracking::tracked) return false;
  // Compared by address, not position: another pin on the same cell is not an end of the
  // selection.
  if (&pin != selection->tracked.start && &pin != selection->tracked.end) return false;
  pin.x = 0;
  pin.garbage = true;
  return true;
}

void viewport_scroll(Screen& screen, ScreenScroll request) {
  // Raised on each request, even one that leaves the viewport where it was.
  ++screen.images.revision;
  page_list_scroll(screen.pages, viewport_scroll_request(request));
}

}  // namespace plinket::terminal
