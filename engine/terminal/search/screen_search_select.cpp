// Moving a screen search's selection through the result order, after the
// search is brought up to date.
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/search/screen_search_steps.h"

namespace plinket::terminal {

namespace {

// Steps with wrap-around at both ends. With count 3, next goes from 2 to 0 and previous from 0 to
// 2; without a selection next starts at 0 and previous at 2. The count must not be 0, since count
// - 1 would wrap to a huge index.
uint64_t next_index(const std::optional<SearchSelection>& selection, SearchDirection direction,
                    uint64_t count) {
  if (direction == SearchDirection::next) {
    if (!selection || selection->index + 1 >= count) return 0;
    return selection->index + 1;
  }
  if (!selection || selection->index == 0 || selection->index >= count) return count - 1;
  return selection->index - 1;
}

// Tracked pins on the match's first and last cell.
Result<SearchSelection> track_match(PageList& list, const SearchHighlight& match, uint64_t index) {
  const SearchHighlightChunk& first = match.first();
  const SearchHighlightChunk& last = match.last();
  Result<Pin*> top_left =
      page_list_track_pin(list, Pin{.node = first.node, .y = first.start_row, .x = match.top_x});
  if (!top_left) return fail(top_left.error());
  // end_row is exclusive, so a last chunk of rows [3, 5) puts the pin on row 4.
  Result<Pin*> bottom_right = page_list_track_pin(
      list, Pin{.node = last.node, .y = static_cast<uint16_t>(last.end_row - 1), .x = match.bottom_x});
  if (!bottom_right) {
    // Without this a failure would leave the first pin tracked with no selection to release it.
    page_list_untrack_pin(list, *top_left);
    return fail(bottom_right.error());
  }
  return SearchSelection{.index = index, .top_left = *top_left, .bottom_right = *bottom_right};
}

}  // namespace

Result<bool> screen_search_select(ScreenSearch& search, SearchDirection direction) {
  // Reload and prune come before the count, because both can change the results and the selection
  // that the new index is worked out from.
  Result<void> current = screen_search_reload_active(search);
  if (!current) return fail(current.error());
  screen_search_prune_history(search);
  uint64_t count = screen_search_count(search);
  if (count == 0) return search.selection.has_value();
  uint64_t index = next_index(search.selection, direction, count);
  Result<SearchSelection> tracked =
      track_match(search.screen->pages, screen_search_result(search, index), index);
  if (!tracked) return fail(tracked.error());
  // The old selection goes only once the new pins exist, so running out of memory above leaves it
  // in place.
  screen_search_drop_selection(search);
  search.selection = *tracked;
  return true;
}

}  // namespace plinket::terminal
