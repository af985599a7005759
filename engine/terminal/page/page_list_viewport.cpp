/*
 * Keeps the viewport as a kind and, for kind pin, a pin to its first row plus that row's distance
 * from the top of the list. Requests enter through page_list_scroll, which sets the kind itself or
 * hands over to a helper that picks top, active or pin. The distance is optional: a helper that
 * measured it marks it valid, the others clear the flag, and relative moves keep it in step. It is
 * read here only while the kind is pin, so a switch to top or active may leave it stale.
 */
#include "engine/terminal/page/page_list_viewport.h"

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"

namespace plinket::terminal {

namespace {

// Negates in unsigned arithmetic, so INT64_MIN gives 2^63 where -n would overflow.
uint64_t magnitude(int64_t n) {
  return n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

bool is_first_row(const PageList& list, Pin pin) { return pin.node == list.first && pin.y == 0; }

// A viewport whose first row is `target`, which was not measured from the
// top of the list.
void show_from(PageList& list, Pin target) {
  // Active is tested first: without history the first row passes both tests, and the viewport then
  // has to follow the active area.
  if (page_list_pin_in_active(list, target)) {
    list.viewport_kind = ViewportKind::active;
  } else if (is_first_row(list, target)) {
    list.viewport_kind = ViewportKind::top;
  } else {
    *list.viewport_pin = target;
    list.viewport_kind = ViewportKind::pin;
    // The distance from the top is unknown here; with the flag cleared, scroll_row measures
    // afresh.
    list.viewport_row_offset = 0;
    list.viewport_row_offset_valid = false;
  }
}

void scroll_delta_rows(PageList& list, int64_t n) {
  switch (list.viewport_kind) {
    case ViewportKind::pin: {
      Pin& pin = *list.viewport_pin;
      if (n < 0) {
        PinMove move = pin_up_overflow(pin, magnitude(n));
        if (move.kind == PinMoveKind::overflow) {
          list.viewport_kind = ViewportKind::top;
          return;
        }
        pin = move.pin;
        // Pin and offset move together, or a later scroll_row would start its delta from the wrong
        // row: offset 600 and n = -10 give 590.
        if (list.viewport_row_offset_valid) list.viewport_row_offset -= magnitude(n);
      } else if (n > 0) {
        PinMove move = pin_down_overflow(pin, static_cast<uint64_t>(n));
        // Landing inside the active area counts as reaching it, so a pinned viewport starts in the
        // history.
        if (move.kind == PinMoveKind::overflow || page_list_pin_in_active(list, move.pin)) {
          list.viewport_kind = ViewportKind::active;
          return;
        }
        pin = move.pin;
        if (list.viewport_row_offset_valid) list.viewport_row_offset += static_cast<uint64_t>(n);
      }
      return;
    }
    case ViewportKind::top:
      // The move's kind is not looked at; show_from sorts whatever pin comes back.
      if (n > 0) show_from(list, pin_down_overflow(Pin{list.first, 0, 0}, static_cast<uint64_t>(n)).pin);
      return;
    case ViewportKind::active:
      if (n < 0) {
        Pin active_top = page_list_get_top_left(list, PointTag::active);
        show_from(list, pin_up_overflow(active_top, magnitude(n)).pin);
      }
      return;
  }
}

void scroll_row(PageList& list, uint64_t r) {
  if (r == 0) {
    list.viewport_kind = ViewportKind::top;
    return;
  }
  // Also the first row number that shows the active area: 700 rows with 24 shown give 676, so row
  // 675 still needs a pin.
  uint64_t history = list.total_rows > list.rows ? list.total_rows - list.rows : 0;
  if (r >= history) {
    list.viewport_kind = ViewportKind::active;
    return;
  }
  // A known offset spares the walk from an end of the list: from offset 100, row 400 is 300 down.
  if (list.viewport_kind == ViewportKind::pin && list.viewport_row_offset_valid) {
    scroll_delta_rows(list, static_cast<int64_t>(r) - static_cast<int64_t>(list.viewport_row_offset));
    return;
  }
  // Walk from the nearer end of the list.
  Pin target = r < list.total_rows / 2
                   ? pin_down_overflow(Pin{list.first, 0, 0}, r).pin
                   : pin_up_overflow(Pin{list.last, static_cast<uint16_t>(page_node_rows(*list.last) - 1), 0},
                                     list.total_rows - 1 - r)
                         .pin;
  *list.viewport_pin = Pin{target.node, target.y, 0};
  // Either walk ends exactly r rows below the top, so the offset is known. Row 600 of 700 is
  // reached from the last row, 700 - 1 - 600 = 99 rows up.
  list.viewport_kind = ViewportKind::pin;
  list.viewport_row_offset = r;
  list.viewport_row_offset_valid = true;
}

SemanticPrompt mark_of(Pin pin) { return page_row(page_node_page(*pin.node), pin.y).semantic_prompt; }

std::optional<Pin> row_below(Pin pin) {
  PinMove move = pin_down_overflow(pin, 1);
  if (move.kind == PinMoveKind::overflow) return std::nullopt;
  return move.pin;
}

// The search starts next to the viewport's first row, not on it, so a viewport already at a prompt
// moves on to another.
void scroll_delta_prompts(PageList& list, int64_t n) {
  if (n == 0) return;
  Pin start = page_list_get_top_left(list, PointTag::viewport);
  start = Pin{start.node, start.y, 0};
  PromptIterator prompts;
  if (n > 0) {
    std::optional<Pin> from = row_below(start);
    // From inside a prompt, the next prompt starts after its continuation rows.
    if (mark_of(start) != SemanticPrompt::none) {
      while (from && mark_of(*from) == SemanticPrompt::prompt_continuation) from = row_below(*from);
    }
    if (!from) return;
    prompts = PromptIterator{from, std::nullopt, Direction::down};
  } else {
    PinMove above = pin_up_overflow(start, 1);
    if (above.kind == PinMoveKind::overflow) return;
    prompts = PromptIterator{above.pin, std::nullopt, Direction::up};
  }
  std::optional<Pin> found;
  // `found` keeps the last hit, so a count larger than the prompts there are goes to the furthest
  // one, and the break ends the loop early.
  for (uint64_t wanted = magnitude(n); wanted > 0; --wanted) {
    std::optional<Pin> prompt = screen_prompt_iterator_next(prompts);
    if (!prompt) break;
    found = prompt;
  }
  if (!found) return;
  if (page_list_pin_in_active(list, *found)) {
    list.viewport_kind = ViewportKind::active;
    return;
  }
  *list.viewport_pin = *found;
  list.viewport_kind = ViewportKind::pin;
  list.viewport_row_offset = 0;
  list.viewport_row_offset_valid = false;
}

}  // namespace

PageListScroll viewport_scroll_request(ScreenScroll request) {
  switch (request.tag) {
    case ScreenScrollTag::top: return PageListScroll{.kind = ScrollKind::top};
    case ScreenScrollTag::bottom: return PageListScroll{.kind = ScrollKind::active};
    case ScreenScrollTag::delta_row:
      // The cast brings the sign back: a value of 2^64 - 3 becomes -3.
      return PageListScroll{.kind = ScrollKind::delta_rows, .delta = static_cast<int64_t>(request.value)};
    case ScreenScrollTag::row: return PageListScroll{.kind = ScrollKind::row, .row = request.value};
    case ScreenScrollTag::delta_prompt:
      return PageListScroll{.kind = ScrollKind::delta_prompts, .delta = static_cast<int64_t>(request.value)};
  }
  // Reached only with a tag outside the enumerators; the default request scrolls to the active
  // area.
  return PageListScroll{};
}

void page_list_scroll(PageList& list, const PageListScroll& request) {
  // Returning here also skips the change count and the compression restart.
  if (list.max_bytes == 0) {
    list.viewport_kind = ViewportKind::active;
    return;
  }
  switch (request.kind) {
    case ScrollKind::active: list.viewport_kind = ViewportKind::active; break;
    case ScrollKind::top: list.viewport_kind = ViewportKind::top; break;
    case ScrollKind::row: scroll_row(list, request.row); break;
    case ScrollKind::delta_rows: scroll_delta_rows(list, request.delta); break;
    case ScrollKind::delta_prompts: scroll_delta_prompts(list, request.delta); break;
    case ScrollKind::pin: show_from(list, request.pin); break;
  }
  // Runs also for requests that moved nothing, such as a downward delta while active.
  list.compression = CompressionProgress{};
  page_list_count_change(list);
}

void page_list_viewport_after_removal(PageList& list, uint64_t rows_above) {
  list.viewport_pin->garbage = false;
  switch (list.viewport_kind) {
    case ViewportKind::active: return;
    case ViewportKind::top:
      // No history is left, so top and active would show the same rows.
      if (list.total_rows <= list.rows) list.viewport_kind = ViewportKind::active;
      return;
    case ViewportKind::pin:
      if (page_list_pin_in_active(list, *list.viewport_pin)) {
        list.viewport_kind = ViewportKind::active;
      } else if (list.viewport_row_offset_valid) {
        // Subtracting more than the offset would wrap, so that case clamps to the top; offset 100
        // with 30 rows removed above becomes 70.
        if (list.viewport_row_offset < rows_above) {
          list.viewport_kind = ViewportKind::top;
        } else {
          list.viewport_row_offset -= rows_above;
        }
      }
      return;
  }
}

}  // namespace plinket::terminal
