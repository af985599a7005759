// Reloading a screen search: the active area is searched again from the top
// active page down (so text soft-wrapped across those pages reads as one),
// pages that output pushed into the history since the last reload are
// searched once through a window of their own, and the selection follows
// its match or moves to another.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/search/screen_search_steps.h"
#include "engine/terminal/search/search_live_pages.h"

namespace plinket::terminal {

namespace {

void reselect(ScreenSearch& search, SearchDirection direction) {
  Result<bool> selected = screen_search_select(search, direction);
  if (!selected)
    log_info("search_screen", "reload failed to reset search selection err={}", selected.error());
}

// Drops a selection whose match is gone; true when it went because its
// pins did (the caller then selects another).
bool check_selection(ScreenSearch& search) {
  if (!search.selection) return false;
  const SearchSelection& selection = *search.selection;
  bool garbage = selection.top_left->garbage || selection.bottom_right->garbage;
  bool lost = false;
  if (selection.index < screen_search_active_count(search)) {
    lost = garbage;
  } else if (selection.index < screen_search_count(search)) {
    SearchLivePages live = search_live_pages_init(search.screen->pages);
    if (search_live_pages_contains(live, screen_search_result(search, selection.index))) {
      lost = garbage;
      if (!garbage) return false;
    }
  }
  if (lost || selection.index >= screen_search_active_count(search)) {
    screen_search_drop_selection(search);
  }
  return lost;
}

// The page that holds the active area's top row.
PageNode* top_active_page(const PageList& list) {
  uint64_t rows = 0;
  PageNode* node = list.last;
  while (true) {
    rows += page_node_rows(*node);
    if (rows >= list.rows || node->prev == nullptr) return node;
    node = node->prev;
  }
}

Result<void> load_active_pages(ScreenSearch& search, PageNode* top) {
  for (PageNode* node = top; node != nullptr; node = node->next) {
    Result<SlidingWindowAppend> appended = sliding_window_append_node(search.active_window, node);
    if (!appended) return fail(appended.error());
  }
  return {};
}

bool is_page(const SearchHighlightChunk& chunk, const PageNode* node) {
  return chunk.node == node && chunk.serial == node->serial;
}

// Every match that begins from `from` down to above `top`, oldest first.
Result<void> collect_pushed(ScreenSearch& search, PageNode* from, PageNode* top, SearchHighlightList& found) {
  Result<SlidingWindow> window =
      sliding_window_init(search.allocator, SlidingWindowDirection::forward, screen_search_needle(search));
  if (!window) return fail(window.error());
  Result<void> done;
  for (PageNode* node = from; done; node = node->next) {
    Result<SlidingWindowAppend> appended = sliding_window_append_node(*window, node);
    if (!appended) done = fail(appended.error());
    while (done) {
      std::optional<SearchHighlight> match = sliding_window_next(*window);
      if (!match) break;
      if (is_page(match->first(), top)) continue;
      done = search_highlight_list_append_copy(found, search.allocator, *match);
    }
    if (node == top) break;
  }
  sliding_window_deinit(*window);
  return done;
}

// Takes in the pages between the boundary and the top active page; false
// when the top active page does not lie below the boundary.
Result<bool> extend_history(ScreenSearch& search, PageNode* top) {
  HistorySearch& history = *search.history;
  PageNode* from = history.boundary->node;
  PageNode* node = from;
  while (node != nullptr && node != top) node = node->next;
  if (node == nullptr) return false;

  SearchHighlightList found;
  Result<void> done = collect_pushed(search, from, top, found);
  SearchHighlightList& results = search.history_results;
  if (done) done = record_list_reserve(results, search.allocator, uint64_t{results.count} + found.count);
  if (!done) {
    search_highlight_list_free(found, search.allocator);
    return fail(done.error());
  }
  std::copy_backward(results.items, results.items + results.count,
                     results.items + results.count + found.count);
  std::reverse_copy(found.items, found.items + found.count, results.items);
  results.count += found.count;
  if (screen_search_selection_is_history(search)) search.selection->index += found.count;
  record_list_free(found, search.allocator);
  *history.boundary = Pin{.node = top};
  return true;
}

// Brings the history search up to the top active page. `lost` is set when
// a selection among its results had to go.
Result<void> sync_history(ScreenSearch& search, PageNode* top, bool& lost) {
  if (!search.history) return screen_search_begin_history(search, top);
  const Pin& boundary = *search.history->boundary;
  if (!boundary.garbage) {
    if (boundary.node == top) return {};
    Result<bool> extended = extend_history(search, top);
    if (!extended) return fail(extended.error());
    if (*extended) return {};
  }
  if (screen_search_selection_is_history(search)) {
    screen_search_drop_selection(search);
    lost = true;
  }
  screen_search_drop_history(search);
  return screen_search_begin_history(search, top);
}

// Whether `a` comes before `b` in the list.
bool node_above(const PageNode* a, const PageNode* b) {
  for (const PageNode* node = a->next; node != nullptr; node = node->next) {
    if (node == b) return true;
  }
  return false;
}

// Without scrollback, matches that ended above the active area are gone.
void drop_above_active(ScreenSearch& search) {
  std::optional<Pin> top =
      page_list_pin(search.screen->pages, Point{.x = 0, .y = 0, .tag = PointTag::active});
  if (!top) return;
  SearchHighlightList& results = search.active_results;
  uint32_t drop = 0;
  for (; drop < results.count; ++drop) {
    const SearchHighlight& result = results.items[drop];
    const SearchHighlightChunk& last = result.last();
    uint16_t row = static_cast<uint16_t>(last.end_row - 1);
    bool above = node_above(last.node, top->node) ||
                 (last.node == top->node && (row < top->y || (row == top->y && result.bottom_x == 0)));
    if (!above) break;
  }
  search_highlight_list_remove(results, search.allocator, 0, drop);
}

bool matches_selection(const SearchHighlight& result, const SearchSelection& selection) {
  const Pin& top_left = *selection.top_left;
  const Pin& bottom_right = *selection.bottom_right;
  const SearchHighlightChunk& first = result.first();
  const SearchHighlightChunk& last = result.last();
  return first.node == top_left.node && first.start_row == top_left.y && result.top_x == top_left.x &&
         last.node == bottom_right.node && last.end_row - 1 == bottom_right.y &&
         result.bottom_x == bottom_right.x;
}

// Gives the selection its index in the rebuilt lists; false when its
// active match is not among them any more.
bool remap_selection(ScreenSearch& search, uint64_t old_index, uint64_t old_active) {
  SearchSelection& selection = *search.selection;
  uint64_t active = screen_search_active_count(search);
  if (old_index >= old_active) {
    selection.index = old_index - old_active + active;
    return true;
  }
  for (uint32_t j = 0; j < search.active_results.count; ++j) {
    if (matches_selection(search.active_results.items[j], selection)) {
      selection.index = active - 1 - j;
      return true;
    }
  }
  return false;
}

}  // namespace

Result<void> screen_search_reload_active(ScreenSearch& search) {
  Result<bool> replaced = screen_search_check_size(search);
  if (!replaced) return fail(replaced.error());
  if (*replaced) return {};
  return screen_search_reload_body(search);
}

Result<void> screen_search_reload_body(ScreenSearch& search) {
  std::optional<SearchDirection> reselect_to;
  bool lost = check_selection(search);
  sliding_window_clear(search.active_window);
  PageNode* top = top_active_page(search.screen->pages);
  Result<void> loaded;
  if (search.active_window.needle_length == 0) {
    if (screen_search_selection_is_history(search)) {
      screen_search_drop_selection(search);
      reselect_to = SearchDirection::previous;
    }
    screen_search_drop_history(search);
  } else {
    loaded = load_active_pages(search, top);
    if (loaded && !search.screen->no_scrollback) loaded = sync_history(search, top, lost);
  }

  uint64_t old_index = search.selection ? search.selection->index : 0;
  uint64_t old_active = screen_search_active_count(search);
  ScreenSearchState before = search.state;
  search_highlight_list_remove(search.active_results, search.allocator, 0, search.active_results.count);
  Result<void> drained = loaded ? screen_search_drain_active(search) : loaded;
  if (before != ScreenSearchState::active) search.state = before;
  if (search.screen->no_scrollback) drop_above_active(search);

  if (search.selection && !(drained && remap_selection(search, old_index, old_active))) {
    if (old_index < old_active) {
      screen_search_drop_selection(search);
      reselect_to = SearchDirection::next;
    } else {
      search.selection->index = old_index - old_active + screen_search_active_count(search);
    }
  }
  if (lost) reselect_to = SearchDirection::previous;
  if (reselect_to) reselect(search, *reselect_to);
  return drained;
}

}  // namespace plinket::terminal
