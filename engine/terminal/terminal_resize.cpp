/*
 * Resizes the primary screen first, then the alternate, and last gives the terminal itself the new
 * size, tab stops and scroll region. Around each page list resize the cursor's style and hyperlink
 * are taken off the page and put back afterwards, while tracked pins carry the saved cursor and
 * the prompt's start to wherever their rows end up. What can fail without touching the grid, such
 * as making the tab stops, comes before the list is changed, so that it can be undone. Once a list
 * has changed size there is no way back, and the rest of the terminal follows it.
 */
#include "engine/terminal/terminal_resize.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_prompt.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

// Multiplies in 64 bits and clamps: 10 columns of 8 pixels give 80, while 10 of 0xFFFFFFFF give
// 0xFFFFFFFF instead of a wrapped value.
uint32_t saturating_product(uint32_t count, uint32_t size) {
  uint64_t product = uint64_t{count} * size;
  return product > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(product);
}

// The cursor's style and hyperlink, set aside by value while the page list
// moves: the cursor holds no reference during the resize. No reference is
// kept in its old page either, since whether that page outlives the resize
// cannot be told (its node may be trimmed, or recycled for another page).
struct ParkedCursor {
  Style style;
  // Owned by the parked value until restore_cursor_hyperlink destroys it.
  Hyperlink* hyperlink = nullptr;
};

// Must run before the page list is resized, while the cursor's ids still belong to the page it
// stands on.
ParkedCursor park_cursor(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  ParkedCursor parked{cursor.style, cursor.hyperlink};
  cursor.style = Style{};
  (void)screen_update_cursor_style(screen);  // only releases: the default style needs no room
  // The id is a reference counted in the cursor's page, apart from the link object, which stays
  // alive in `parked`.
  if (cursor.hyperlink_id != 0) {
    page_hyperlink_release(page_node_page(*screen_cursor_node(screen)), cursor.hyperlink_id);
  }
  cursor.hyperlink_id = 0;
  cursor.hyperlink = nullptr;
  return parked;
}

void restore_cursor_style(Screen& screen, const ParkedCursor& parked) {
  ScreenCursor& cursor = screen.cursor;
  cursor.style = parked.style;
  if (Result<void> updated = screen_update_cursor_style(screen); !updated) {
    log_error("screen", "failed to update style on cursor reload err={}", updated.error());
    // Style and id are reset together: without a reference in the new page the cursor may not
    // claim the style.
    cursor.style = Style{};
    cursor.style_id = 0;
  }
}

// Starts the link anew from the parked copy, which gives the cursor an id in its present page. If
// that fails the cursor goes on without a link.
void restore_cursor_hyperlink(Screen& screen, const ParkedCursor& parked) {
  Hyperlink* link = parked.hyperlink;
  if (link == nullptr) return;
  std::optional<std::string_view> id;
  if (link->kind == HyperlinkKind::explicit_id) id = link->explicit_id;
  if (Result<void> started = screen_start_hyperlink(screen, link->uri, id); !started) {
    log_error("screen", "failed to update hyperlink on resize err={}", started.error());
  }
  // Destroyed only now, since the uri and id passed above are views into it.
  screen_hyperlink_destroy(screen.allocator, link);
}

// Takes the saved position from where its tracked pin ended up. A pin whose cell was lost, or
// whose row is no longer in the active area, sends the saved cursor to 0,0.
void update_saved_cursor(Screen& screen, const Pin& pin, uint16_t cols) {
  SavedCursor& saved = *screen.saved_cursor;
  std::optional<Point> point;
  if (!pin.garbage && page_list_pin_in_active(screen.pages, pin)) {
    point = page_list_point_from_pin(screen.pages, PointTag::active, pin);
  }
  if (!point) {
    saved.x = 0;
    saved.y = 0;
    saved.pending_wrap = false;
    return;
  }
  saved.x = pin.x;
  saved.y = static_cast<uint16_t>(point->y);
  // A pending wrap means "after the last column". Saved at x 9 of 10 columns and widened to 20,
  // that place is now a cell of its own, so x becomes 10 and nothing is pending.
  if (saved.pending_wrap && saved.x != cols - 1) {
    saved.pending_wrap = false;
    ++saved.x;
  }
}

// The same rule for the live cursor. At the new last column the wrap stays pending; elsewhere x is
// below cols - 1, so the step right stays inside the row.
void move_cursor_past_pending_wrap(Screen& screen, uint16_t cols) {
  ScreenCursor& cursor = screen.cursor;
  if (!cursor.pending_wrap || cursor.x == cols - 1) return;
  cursor.pending_wrap = false;
  ++cursor.x;
  // The pin has to follow x before the refresh, which brings the rest of the cursor's position in
  // line.
  cursor.page_pin->x = cursor.x;
  screen_cursor_refresh(screen);
}

struct ScreenResize {
  uint16_t cols = 0;
  uint16_t rows = 0;
  bool reflow = false;
  bool prompt = false;
};

// The page list's resize with everything the screen keeps around it. The
// cursor is re-resolved whether or not the list's resize succeeded, since a
// failed one may still have moved rows.
Result<void> resize_screen(Screen& screen, TerminalFlags flags, const ScreenResize& how) {
  PageList& list = screen.pages;
  Pin* saved_pin = nullptr;
  if (screen.saved_cursor) {
    std::optional<Pin> at = page_list_pin(list, Point{screen.saved_cursor->x, screen.saved_cursor->y, PointTag::active});
    if (at) {
      Result<Pin*> tracked = page_list_track_pin(list, *at);
      // Up to the parking of the cursor nothing has changed, so a failure to track a pin can
      // simply return, once a pin already tracked is given back.
      if (!tracked) return fail(Error::OutOfMemory);
      saved_pin = *tracked;
    }
  }
  Pin* redraw_pin = nullptr;
  if (how.prompt) {
    if (std::optional<Pin> start = screen_prompt_resize_pin(screen, flags)) {
      Result<Pin*> tracked = page_list_track_pin(list, *start);
      if (!tracked) {
        if (saved_pin != nullptr) page_list_untrack_pin(list, saved_pin);
        return fail(Error::OutOfMemory);
      }
      redraw_pin = *tracked;
    }
  }

  ParkedCursor parked = park_cursor(screen);
  ScreenCursor& cursor = screen.cursor;
  ResizeOptions options{.cursor_pin = cursor.page_pin,
                        .cursor_x = cursor.x,
                        .cursor_y = cursor.y,
                        .cursor_present = true,
                        .saved_cursor_pin = saved_pin,
                        .redraw_pin = redraw_pin,
                        .redraw_through_end = flags.prompt_redraw == 0,
                        .redraw_present = redraw_pin != nullptr,
                        .cols = how.cols,
                        .rows = how.rows,
                        .reflow = how.reflow,
                        .grow_from_history = flags.grow_from_history != 0};
  Result<void> resized = page_list_resize(list, options);

  // Counted up after a failure too, since rows may have moved all the same.
  ++screen.images.revision;
  // Rows pushed above the active area have to go on a screen that keeps no history.
  if (screen.no_scrollback && list.total_rows > list.rows) {
    page_list_erase_rows(list, Point{0, 0, PointTag::history});
  }
  screen_drop_lost_selection(screen);
  // The steps from here depend on their order: the cursor is found again from its pin, then moved
  // off a stale pending wrap, and only then given its style and link, which are counted in the
  // page it finally stands on.
  screen_cursor_reload(screen);
  cursor.page_pin->garbage = false;
  move_cursor_past_pending_wrap(screen, list.cols);
  // The cursor still has the default style at this point, as the parked one comes back on the next
  // line.
  if (resized && redraw_pin != nullptr) screen_clear_prompt_rows(screen, *redraw_pin, flags);
  restore_cursor_style(screen, parked);
  if (saved_pin != nullptr) update_saved_cursor(screen, *saved_pin, list.cols);
  restore_cursor_hyperlink(screen, parked);

  if (saved_pin != nullptr) page_list_untrack_pin(list, saved_pin);
  if (redraw_pin != nullptr) page_list_untrack_pin(list, redraw_pin);
  return resized;
}

// The caller must have moved `active` off the alternate screen first, or it would point to freed
// memory.
void destroy_alternate(Terminal& terminal, const Allocator& allocator) {
  Screen* alternate = terminal.screens.alternate;
  terminal.screens.present &= static_cast<uint8_t>(~kScreenAlternateBit);
  ++terminal.screen_generation.alternate;
  screen_deinit(*alternate);
  allocator.destroy(alternate);
  terminal.screens.alternate = nullptr;
}

// The alternate screen could not be resized: it is dropped, and when it was
// in use a fresh one of the new size takes its place.
void replace_alternate(Terminal& terminal, const Allocator& allocator, Error error, uint16_t cols, uint16_t rows) {
  log_warn("terminal", "alternate screen resize failed, replacing it err={}", error);
  if (terminal.active_key != ScreenKey::alternate) {
    destroy_alternate(terminal, allocator);
    return;
  }
  Screen* primary = terminal.screens.primary;
  // Copied out before the old screen is destroyed; it is the only state the fresh screen inherits
  // from it.
  CharsetState charset = terminal.screens.alternate->charset;
  // The terminal is on the primary before anything is freed, so if no replacement can be made it
  // is already in a valid state.
  terminal.active_key = ScreenKey::primary;
  terminal.active = primary;
  destroy_alternate(terminal, allocator);

  Screen* fresh = allocator.create<Screen>();
  // Starts as a failure, so that a failed allocation of the Screen takes the same way out as a
  // failed screen_init.
  Result<Screen> made = fail(Error::OutOfMemory);
  if (fresh != nullptr) {
    made = screen_init(primary->page_allocator, allocator,
                       ScreenOptions{.history_max_bytes = uint64_t{0},
                                     .image_limit = primary->images.limit,
                                     .image_limits = primary->images.loading_limits,
                                     .cols = cols,
                                     .rows = rows});
  }
  if (!made) {
    allocator.destroy(fresh);
    log_warn("terminal", "alternate screen replacement failed, falling back to primary err={}", made.error());
    return;
  }
  *fresh = *made;
  fresh->charset = charset;
  terminal.screens.alternate = fresh;
  terminal.screens.present |= kScreenAlternateBit;
  terminal.active_key = ScreenKey::alternate;
  terminal.active = fresh;
}

// Everything after the primary screen has its size: the alternate follows,
// the tab stops (`tabstops`, for `cols`) go in and the grid takes the size.
void finish_resize(Terminal& terminal, const Allocator& allocator, uint16_t cols, uint16_t rows,
                   std::optional<TabStops> tabstops) {
  if ((terminal.screens.present & kScreenAlternateBit) != 0 && terminal.screens.alternate != nullptr) {
    Result<void> resized =
        resize_screen(*terminal.screens.alternate, terminal.flags, ScreenResize{cols, rows, false, false});
    if (!resized) replace_alternate(terminal, allocator, resized.error(), cols, rows);
  }
  // Empty when the width did not change or the new stops do not fit, and the terminal's present
  // stops then stay. Otherwise ownership passes to the terminal.
  if (tabstops) {
    tab_stops_deinit(terminal.tabstops, allocator);
    terminal.tabstops = *tabstops;
  }
  terminal.flags.dirty_clear = 1;
  terminal.cols = cols;
  terminal.rows = rows;
  terminal.scroll_region = ScrollRegion{0, static_cast<uint16_t>(rows - 1), 0, static_cast<uint16_t>(cols - 1)};
  terminal_refresh_plain_print(terminal);
}

}  // namespace

Result<void> terminal_resize(Terminal& terminal, const Allocator& allocator, const ResizeRequest& request) {
  if (request.cols == 0 || request.rows == 0) return fail(Error::InvalidValue);
  uint32_t width_px = terminal.width_px;
  uint32_t height_px = terminal.height_px;
  if (request.cell_size_present) {
    terminal.width_px = saturating_product(request.cols, request.cell_width_px);
    terminal.height_px = saturating_product(request.rows, request.cell_height_px);
  }
  bool synchronized = modes_get(terminal.modes, Mode::synchronized_output);
  modes_set(terminal.modes, Mode::synchronized_output, false);
  // The same grid ends here, with the pixel size and synchronized output already updated.
  if (request.cols == terminal.cols && request.rows == terminal.rows) return {};

  auto undo = [&] {
    terminal.width_px = width_px;
    terminal.height_px = height_px;
    modes_set(terminal.modes, Mode::synchronized_output, synchronized);
  };
  std::optional<TabStops> tabstops;
  // Made before any screen is touched, since a failure here can still be undone completely.
  if (request.cols != terminal.cols) {
    Result<TabStops> made = tab_stops_init(allocator, request.cols);
    if (!made) {
      undo();
      return fail(Error::OutOfMemory);
    }
    tabstops = *made;
  }

  Screen& primary = *terminal.screens.primary;
  // Read once for the primary, which is resized even while the alternate is in use.
  bool reflow = modes_get(terminal.modes, Mode::wraparound);
  Result<void> resized =
      resize_screen(primary, terminal.flags, ScreenResize{request.cols, request.rows, reflow, true});
  if (!resized) {
    // The list's own size tells how far the failed resize got.
    uint16_t cols = primary.pages.cols;
    uint16_t rows = primary.pages.rows;
    if (cols == terminal.cols && rows == terminal.rows) {
      if (tabstops) tab_stops_deinit(*tabstops, allocator);
      undo();
      return resized;
    }
    // The stops were made for the requested width. If 250 columns were asked for and the list is
    // still 80 wide, they are dropped and the present ones stay.
    if (cols != request.cols && tabstops) {
      tab_stops_deinit(*tabstops, allocator);
      tabstops.reset();
    }
    finish_resize(terminal, allocator, cols, rows, tabstops);
    return resized;
  }
  finish_resize(terminal, allocator, request.cols, request.rows, tabstops);
  return {};
}

}  // namespace plinket::terminal
