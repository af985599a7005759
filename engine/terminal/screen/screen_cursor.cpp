/*
 * Moves a screen's cursor through the page list while keeping three things in step: its pin, the
 * cached row and cell pointers, and the style and hyperlink references counted in the page under
 * it. A move within a page only refreshes the pointers; a move to another page goes through
 * screen_cursor_rehome, which releases in the old page and interns again in the new one. Interning
 * can find a page full, so those paths may grow it, or for styles split it, and the cursor's state
 * is then restored in the resulting page.
 */
#include "engine/terminal/screen/screen_cursor.h"

#include "engine/base/log.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_split.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "screen";

// Each growth at least doubles a 16- or 32-bit capacity field, so a start
// that still fails after this many is not going to fit.
constexpr int kMaxHyperlinkGrowths = 64;

void mark_row_dirty(Pin pin) { page_row(page_node_page(*pin.node), pin.y).dirty = 1; }

// The cursor's references live in the page its cached row lies in. When that
// page was dropped (its rows pruned or erased), the pin was moved to another
// page that never held them.
bool references_in_pin_page(Screen& screen) {
  const Page& page = page_node_page(*screen_cursor_node(screen));
  // The cached pointer is only compared, never dereferenced, because the memory it points into may
  // be gone.
  auto* row = reinterpret_cast<const uint8_t*>(screen.cursor.page_row);
  return row != nullptr && row >= page.memory.data() && row < page.memory.data() + page.memory.size();
}

void set_position_from_pin(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  std::optional<Point> point = page_list_point_from_pin(screen.pages, PointTag::active, *cursor.page_pin);
  cursor.x = cursor.page_pin->x;
  // A pin outside the active area has no point there, so y falls back to 0.
  cursor.y = point ? static_cast<uint16_t>(point->y) : 0;
}

// Moves the pin to `target` on another page, taking the cursor's style and
// hyperlink along.
void move_to_page(Screen& screen, Pin target, bool release_old) {
  // Looked up before the pin is overwritten, since afterwards the pin names the new page.
  Page* old_page = release_old ? &screen_cursor_page(screen) : nullptr;
  *screen.cursor.page_pin = target;
  screen_cursor_rehome(screen, old_page);
}

std::optional<CapacityField> hyperlink_growth(Error error) {
  switch (error) {
    case Error::SetOutOfMemory: return CapacityField::hyperlink_bytes;
    case Error::StringsOutOfMemory: return CapacityField::string_bytes;
    default: return std::nullopt;  // a rehash: a copy of the same capacity
  }
}

}  // namespace

void screen_cursor_rehome(Screen& screen, Page* old_page) {
  ScreenCursor& cursor = screen.cursor;
  if (cursor.style_id != 0) {
    if (old_page != nullptr) page_style_release(*old_page, cursor.style_id);
    // Zeroed even when there is no old page; otherwise screen_update_cursor_style would release
    // this number in the new page, which never counted it for the cursor.
    cursor.style_id = 0;
  }
  Hyperlink* link = cursor.hyperlink;
  if (link != nullptr) {
    if (old_page != nullptr && cursor.hyperlink_id != 0) page_hyperlink_release(*old_page, cursor.hyperlink_id);
    // Detached but kept alive in `link`: starting a hyperlink first ends the cursor's current one,
    // which would destroy the record whose uri is being passed in.
    cursor.hyperlink = nullptr;
    cursor.hyperlink_id = 0;
  }
  screen_cursor_refresh(screen);

  if (Result<void> updated = screen_update_cursor_style(screen); !updated) {
    log_error(kScope, "failed to update style on cursor change err={}", updated.error());
    // The default style needs no reference, so style and style_id agree again after a failure.
    cursor.style = Style{};
    cursor.style_id = 0;
  }
  if (link != nullptr) {
    std::optional<std::string_view> id;
    if (link->kind == HyperlinkKind::explicit_id) id = link->explicit_id;
    if (Result<void> started = screen_start_hyperlink(screen, link->uri, id); !started) {
      log_error(kScope, "failed to update hyperlink on cursor change err={}", started.error());
    }
    screen_hyperlink_destroy(screen.allocator, link);
  }
  // Interning may have replaced or split the page, so the pointers are derived once more.
  screen_cursor_refresh(screen);
}

void screen_cursor_refresh(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  Page& page = page_node_page(*cursor.page_pin->node);
  cursor.page_row = &page_row(page, cursor.page_pin->y);
  cursor.page_cell = &page_cell(page, cursor.page_pin->y, cursor.page_pin->x);
}

void screen_cursor_absolute(Screen& screen, uint16_t x, uint16_t y) {
  ScreenCursor& cursor = screen.cursor;
  Pin current = *cursor.page_pin;
  Pin target = current;
  // The walk is relative to the present row: from y 5 to y 2 it goes up 3. Its result is taken
  // unchecked, so `y` must be a row of the active area.
  if (y < cursor.y) {
    target = pin_up_overflow(current, cursor.y - y).pin;
  } else if (y > cursor.y) {
    target = pin_down_overflow(current, y - cursor.y).pin;
  }
  target.x = x;
  cursor.x = x;
  cursor.y = y;
  if (target.node == current.node && target.y == current.y && target.x == current.x) {
    screen_cursor_refresh(screen);
    return;
  }
  // Both rows are marked, the one the cursor leaves and the one it enters.
  mark_row_dirty(current);
  mark_row_dirty(target);
  if (target.node == current.node) {
    *cursor.page_pin = target;
    screen_cursor_refresh(screen);
    return;
  }
  move_to_page(screen, target, true);
}

void screen_cursor_reload(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  // Asked before any refresh, which would point page_row into the pin's page and make the answer
  // true regardless.
  bool release_old = references_in_pin_page(screen);
  if (page_list_pin_in_active(screen.pages, *cursor.page_pin)) {
    // A pin moved here from a dropped page brings no references along.
    if (!release_old) move_to_page(screen, *cursor.page_pin, false);
    set_position_from_pin(screen);
    screen_cursor_refresh(screen);
    return;
  }
  Pin target = page_list_get_top_left(screen.pages, PointTag::active);
  Pin old = *cursor.page_pin;
  cursor.x = 0;
  cursor.y = 0;
  if (old.node != target.node || old.y != target.y) {
    mark_row_dirty(old);
    mark_row_dirty(target);
  }
  // The same node is not enough: when the references went with a dropped page, they must be
  // created again even though the pin stays on this page.
  if (target.node == old.node && release_old) {
    *cursor.page_pin = target;
  } else {
    move_to_page(screen, target, release_old);
  }
  set_position_from_pin(screen);
  screen_cursor_refresh(screen);
}

Result<void> screen_update_cursor_style(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  Page& page = screen_cursor_page(screen);
  if (cursor.style_id != 0) {
    page_style_release(page, cursor.style_id);
    // From here until an add succeeds the cursor holds no style reference, so an error return
    // cannot leave a released id behind.
    cursor.style_id = 0;
  }
  if (style_is_default(cursor.style)) return {};
  Result<uint16_t> added = page_style_add(page, cursor.style);
  // Rows leave a screen without history with their styles still counted:
  // what none of its cells uses is freed only now that the set is full.
  if (!added && screen.no_scrollback) {
    page_style_recount(page);
    added = page_style_add(page, cursor.style);
  }
  if (added) {
    cursor.style_id = *added;
    return {};
  }

  std::optional<CapacityField> growth;
  // Only a full set asks for more style capacity; other errors name no field and so ask for no
  // larger one.
  if (added.error() == Error::OutOfMemory) growth = CapacityField::styles;
  Result<PageNode*> grown = page_list_increase_capacity(screen.pages, screen_cursor_node(screen), growth);
  if (grown) {
    // style_id is 0 here, so this call leaves the style alone, and the add further down interns
    // it.
    screen_cursor_page_replaced(screen);
  } else if (grown.error() == Error::OutOfSpace) {
    if (Result<void> split = screen_split_cursor_page(screen); !split) return split;
    // A split that moved the cursor has interned the style in its new page.
    if (cursor.style_id != 0) return {};
  } else {
    return fail(Error::OutOfMemory);
  }

  added = page_style_add(screen_cursor_page(screen), cursor.style);
  if (added) {
    cursor.style_id = *added;
    return {};
  }
  if (added.error() == Error::NeedsRehash) {
    log_error(kScope, "style rehash resulted in needs rehash");
    return {};
  }
  log_error(kScope, "style addition failed after capacity increase");
  return fail(Error::OutOfMemory);
}

Result<void> screen_start_hyperlink(Screen& screen, std::string_view uri, std::optional<std::string_view> id) {
  Hyperlink link{.uri = uri};
  if (id) {
    link.kind = HyperlinkKind::explicit_id;
    link.explicit_id = *id;
  } else {
    link.kind = HyperlinkKind::implicit_id;
    // The number is taken up front and given back on failure: with 7 next, the link gets 7 and the
    // counter reads 8, then 7 again if nothing was started.
    link.implicit_id = screen.next_implicit_hyperlink_id++;
  }
  Error error = Error::OutOfMemory;
  for (int growths = 0;; ++growths) {
    Result<void> started = screen_start_hyperlink_once(screen, link);
    if (started) return {};
    error = started.error();
    // A larger page does not help when memory itself has run out, so there is no retry.
    if (error == Error::OutOfMemory) break;
    // Tested after an attempt, so 64 growths allow 65 attempts.
    if (growths == kMaxHyperlinkGrowths) {
      log_warn(kScope, "hyperlink still does not fit after {} capacity increases err={}", growths, error);
      error = Error::OutOfMemory;
      break;
    }
    Result<PageNode*> grown = screen_increase_capacity(screen, screen_cursor_node(screen), hyperlink_growth(error));
    if (!grown) {
      error = grown.error();
      break;
    }
  }
  if (!id) --screen.next_implicit_hyperlink_id;
  return fail(error);
}

Result<void> screen_start_hyperlink_once(Screen& screen, const Hyperlink& link) {
  // Made before the current hyperlink is ended, so a failed allocation leaves that one in place. A
  // failed insert below does not: the cursor then has no hyperlink.
  Hyperlink* record = screen_hyperlink_create(screen.allocator, link);
  if (record == nullptr) return fail(Error::OutOfMemory);
  screen_end_hyperlink(screen);
  Result<uint16_t> id = page_insert_hyperlink(screen_cursor_page(screen), *record);
  if (!id) {
    screen_hyperlink_destroy(screen.allocator, record);
    return fail(id.error());
  }
  screen.cursor.hyperlink = record;
  screen.cursor.hyperlink_id = *id;
  return {};
}

void screen_end_hyperlink(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  if (cursor.hyperlink_id != 0) page_hyperlink_release(screen_cursor_page(screen), cursor.hyperlink_id);
  screen_hyperlink_destroy(screen.allocator, cursor.hyperlink);
  cursor.hyperlink = nullptr;
  cursor.hyperlink_id = 0;
}

void screen_cursor_page_replaced(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  // page_row still points into the replaced page; without this, the reload at the end would take
  // the references for lost.
  screen_cursor_refresh(screen);
  if (cursor.style_id != 0) {
    Result<uint16_t> added = page_style_add(screen_cursor_page(screen), cursor.style);
    if (added) {
      // The old id is overwritten without a release, because the new page never counted it.
      cursor.style_id = *added;
    } else {
      log_warn(kScope, "(Screen.cursorPageReplaced) Failed to add cursor style back to page, err={}",
               added.error());
      cursor.style = Style{};
      cursor.style_id = 0;
    }
  }
  if (Hyperlink* link = cursor.hyperlink) {
    cursor.hyperlink = nullptr;
    cursor.hyperlink_id = 0;
    // A single attempt that does not grow the page again; a link that does not fit is dropped.
    if (Result<void> started = screen_start_hyperlink_once(screen, *link); !started) {
      log_warn(kScope, "(Screen.cursorPageReplaced) Failed to add cursor hyperlink back to page, err={}",
               started.error());
    }
    screen_hyperlink_destroy(screen.allocator, link);
  }
  screen_cursor_reload(screen);
}

void screen_cursor_down(Screen& screen, uint16_t n) {
  screen.cursor.page_row->dirty = 1;
  screen_cursor_absolute(screen, screen.cursor.x, uint16_t(screen.cursor.y + n));
  // page_row was refreshed by the move, so this marks the row reached, while the first write
  // marked the row left.
  screen.cursor.page_row->dirty = 1;
}

}  // namespace plinket::terminal
