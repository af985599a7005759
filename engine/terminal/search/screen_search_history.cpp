// The history side of a screen search: beginning it at the top active page,
// feeding older pages into its reverse window, and pruning results whose
// pages the page list has dropped.
#include <algorithm>

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/search/screen_search_steps.h"
#include "engine/terminal/search/search_live_pages.h"

namespace plinket::terminal {

// The window takes in the top active page first, so that a match running from the history into
// that page can be found. Nothing is stored in the search until every step has worked.
Result<void> screen_search_begin_history(ScreenSearch& search, PageNode* top_active) {
  PageList& list = search.screen->pages;
  Result<SlidingWindow> window =
      sliding_window_init(search.allocator, SlidingWindowDirection::reverse, screen_search_needle(search));
  if (!window) return fail(window.error());
  HistorySearch history{
      .list = &list, .window = *window, .first_node = top_active, .first_serial = top_active->serial};
  uint16_t last_row = static_cast<uint16_t>(page_node_rows(*top_active) - 1);
  uint16_t last_col = static_cast<uint16_t>(page_node_cols(*top_active) - 1);
  Result<Pin*> start = page_list_track_pin(list, Pin{.node = top_active, .y = last_row, .x = last_col});
  // An error is handed down the chain: if the first pin fails, the boundary carries its error and
  // the append is not tried.
  Result<Pin*> boundary = start ? page_list_track_pin(list, Pin{.node = top_active}) : start;
  Result<SlidingWindowAppend> appended =
      boundary ? sliding_window_append_node(history.window, top_active) : fail(boundary.error());
  // Undoes just the steps that succeeded; the search is left without a history.
  if (!appended) {
    if (start) page_list_untrack_pin(list, *start);
    if (start && boundary) page_list_untrack_pin(list, *boundary);
    sliding_window_deinit(history.window);
    return fail(appended.error());
  }
  history.start = *start;
  history.boundary = *boundary;
  // The search now owns the window and both pins, and screen_search_drop_history releases them.
  search.history = history;
  return {};
}

// The size check comes first because it may replace the whole search, history included.
Result<void> screen_search_feed(ScreenSearch& search) {
  Result<bool> replaced = screen_search_check_size(search);
  if (!replaced) return fail(replaced.error());
  if (!search.history) {
    search.state = ScreenSearchState::complete;
    return {};
  }
  HistorySearch& history = *search.history;
  uint64_t fed = 0;
  uint32_t pages = 0;
  Result<void> result;
  // A garbage pin no longer marks a place to go on from, so this counts as having no older page.
  if (!history.start->garbage) {
    // Goes on until the new text is at least as long as the needle. For a needle of 12 bytes,
    // pages of 5 and 9 bytes are both fed, since 5 alone is too little.
    while (fed < history.window.needle_length) {
      PageNode* above = history.start->node->prev;
      if (above == nullptr) break;
      Result<SlidingWindowAppend> appended = sliding_window_append_node(history.window, above);
      if (!appended) {
        result = fail(appended.error());
        break;
      }
      *history.start = Pin{.node = above,
                           .y = static_cast<uint16_t>(page_node_rows(*above) - 1),
                           .x = static_cast<uint16_t>(page_node_cols(*above) - 1)};
      fed += appended->bytes;
      ++pages;
    }
  }
  // An active state is kept, because the active matches must be drained before those of the
  // history.
  bool waiting = search.state == ScreenSearchState::needs_feed || search.state == ScreenSearchState::complete;
  if (pages > 0 && waiting) search.state = ScreenSearchState::history;
  // Complete means that no page was left to feed. If the first append failed instead, the state
  // stays and the feed can be tried again; if a later one did, the pages already fed are still
  // searched.
  if (pages == 0 && result) {
    search.state = ScreenSearchState::complete;
    screen_search_prune_history(search);
  }
  return result;
}

namespace {

// Drops history results from `at` on; a selection among them goes too.
void drop_history_from(ScreenSearch& search, uint32_t at) {
  // With 2 active matches and `at` 3, a selection at index 5 or above goes and one at 4 stays.
  uint64_t first_index = screen_search_active_count(search) + at;
  if (search.selection && search.selection->index >= first_index) screen_search_drop_selection(search);
  search_highlight_list_remove(search.history_results, search.allocator, at,
                               search.history_results.count - at);
}

void remove_history_result(ScreenSearch& search, uint32_t at) {
  uint64_t index = screen_search_active_count(search) + at;
  if (search.selection && search.selection->index == index) screen_search_drop_selection(search);
  // Older matches move down by one. With 2 active matches, removing history result 1 (index 3)
  // turns a selection at 5 into 4.
  if (search.selection && search.selection->index > index) --search.selection->index;
  search_highlight_list_remove(search.history_results, search.allocator, at, 1);
}

}  // namespace

void screen_search_prune_history(ScreenSearch& search) {
  SearchLivePages live = search_live_pages_init(search.screen->pages);
  uint32_t i = 0;
  while (i < search.history_results.count) {
    const SearchHighlight& result = search.history_results.items[i];
    // Results are newest first, so once one begins in a page older than any live one, the rest are
    // dropped with it.
    if (result.first().serial < live.min_serial) {
      drop_history_from(search, i);
      return;
    }
    if (search_live_pages_contains(live, result)) {
      ++i;
    } else {
      // The next result slides into this place, so i must not advance.
      remove_history_result(search, i);
    }
  }
}

}  // namespace plinket::terminal
