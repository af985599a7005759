/*
 * Works out which columns of each captured row the screen's selection covers. The selection's
 * corners are put in order and cached, then turned into screen points once, and each captured row
 * is cut against them. With a valid cache, an equal selection and nothing else changed, the work
 * is skipped. `changed` is therefore both read and written, and has to reflect the earlier steps
 * of the pass on entry.
 */
#include "engine/terminal/render/render_state_selection.h"

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::terminal {

namespace {

// A pin outside its page's current size counts as narrow, so no cell is read out of range. The
// pin's node must not be null.
Wide cell_wide(Pin pin) {
  const Page& page = page_node_page(*pin.node);
  if (pin.y >= page.size.rows || pin.x >= page.size.cols) return Wide::narrow;
  return page_cell(page, pin.y, pin.x).wide;
}

// Drops every captured row's span.
void clear_spans(RenderState& state, CapturedRows captured, bool& changed) {
  RenderRows& rows = state.row_list;
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    // Rows without a span are not marked dirty, as nothing on them changes.
    if (!rows.selection[i]) continue;
    rows.selection[i].reset();
    rows.dirty[i] = true;
    changed = true;
  }
}

}  // namespace

void render_state_update_selection(RenderState& state, const Screen& screen, bool full, bool& changed) {
  if (!screen.selection) return;
  const Selection& selection = *screen.selection;
  SelectionCache& cache = state.selection_cache;
  if (full || !cache.valid || !selection_equal(selection, cache.selection)) {
    // The cached pins are untracked and do not follow later changes to the pages, so a full pass
    // replaces them.
    cache.selection = selection_untracked(selection_top_left(selection, screen),
                                          selection_bottom_right(selection, screen), selection.rectangle);
    cache.valid = true;
  } else if (!changed) {
    return;
  }

  const PageList& list = screen.pages;
  bool rectangle = cache.selection.rectangle;
  Pin top_left = cache.selection.untracked.start;
  Pin end = cache.selection.untracked.end;
  // A wide character that a soft wrap moved to the next row belongs to a
  // selection that ends on the spacer head left in its place.
  if (!rectangle && cell_wide(end) == Wide::spacer_head) {
    if (std::optional<Pin> next = pin_right_wrap(end)) end = *next;
  }
  CapturedRows captured = render_state_captured_rows(state);
  std::optional<Point> top_left_point = page_list_point_from_pin(list, PointTag::screen, top_left);
  std::optional<Point> end_point = page_list_point_from_pin(list, PointTag::screen, end);
  std::optional<Point> first_row;
  // With no captured rows there is no first pin to look up; `first_row` stays empty and the branch
  // below has nothing to clear.
  if (captured.first < captured.end) {
    first_row = page_list_point_from_pin(list, PointTag::screen, state.row_list.pin[captured.first]);
  }
  if (!top_left_point || !end_point || !first_row) {
    clear_spans(state, captured, changed);
    return;
  }

  RenderRows& rows = state.row_list;
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    Pin row = rows.pin[i];
    // Captured rows are consecutive, so one lookup is enough: if the first is screen row 100, the
    // row three further on is 103.
    uint32_t row_y = first_row->y + (i - captured.first);
    std::optional<Selection> span = selection_row_span(rectangle, top_left, end, row, top_left_point->x,
                                                       top_left_point->y, end_point->x, end_point->y, row_y);
    if (!span) {
      if (rows.selection[i]) {
        rows.selection[i].reset();
        rows.dirty[i] = true;
        changed = true;
      }
      continue;
    }
    Pin start = span->untracked.start;
    uint16_t start_x = start.x;
    // A start on the second half of a wide character moves to its first half, so a start at column
    // 5 becomes 4. The test for 0 keeps the unsigned column from wrapping.
    if (start_x > 0 && cell_wide(start) == Wide::spacer_tail) --start_x;
    rows.selection[i] = SelectionSpan{start_x, span->untracked.end.x};
  }
}

}  // namespace plinket::terminal
