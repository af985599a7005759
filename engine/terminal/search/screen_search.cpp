// A screen search's life, its size check and its steps.
#include "engine/terminal/search/screen_search.h"

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/search/screen_search_steps.h"

namespace plinket::terminal {

Result<ScreenSearch> screen_search_init(const Allocator& allocator, Screen& screen,
                                        std::span<const uint8_t> needle) {
  Result<SlidingWindow> window = sliding_window_init(allocator, SlidingWindowDirection::forward, needle);
  if (!window) return fail(window.error());
  ScreenSearch search{.allocator = allocator,
                      .screen = &screen,
                      .active_window = *window,
                      .rows = screen.pages.rows,
                      .cols = screen.pages.cols};
  Result<void> reloaded = screen_search_reload_body(search);
  if (!reloaded) {
    // The failed reload may already have tracked pins and allocated lists, and the page list is
    // still there, so everything is undone.
    screen_search_deinit(search, true);
    return fail(reloaded.error());
  }
  return search;
}

// The pins belong to the page list, so it must still exist. Resetting the selection keeps them
// from being untracked twice.
void screen_search_drop_selection(ScreenSearch& search) {
  if (!search.selection) return;
  page_list_untrack_pin(search.screen->pages, search.selection->top_left);
  page_list_untrack_pin(search.screen->pages, search.selection->bottom_right);
  search.selection.reset();
}

// The results are freed even if no history search is running.
void screen_search_drop_history(ScreenSearch& search) {
  search_highlight_list_free(search.history_results, search.allocator);
  if (!search.history) return;
  sliding_window_deinit(search.history->window);
  page_list_untrack_pin(*search.history->list, search.history->start);
  page_list_untrack_pin(*search.history->list, search.history->boundary);
  search.history.reset();
}

// Without untracking, neither the pins nor the page list are touched; only memory from the
// search's own allocator is released.
void screen_search_deinit(ScreenSearch& search, bool untrack_pins) {
  if (untrack_pins) {
    screen_search_drop_selection(search);
    screen_search_drop_history(search);
  } else if (search.history) {
    sliding_window_deinit(search.history->window);
  }
  search_highlight_list_free(search.history_results, search.allocator);
  search_highlight_list_free(search.active_results, search.allocator);
  sliding_window_deinit(search.active_window);
  search.history.reset();
  search.selection.reset();
}

Result<bool> screen_search_check_size(ScreenSearch& search) {
  const PageList& list = search.screen->pages;
  if (list.rows == search.rows && list.cols == search.cols) return false;
  // Built before the old search is released, because the needle passed in lies in the old active
  // window. It also means that a failure leaves the old search whole.
  Result<ScreenSearch> fresh =
      screen_search_init(search.allocator, *search.screen, screen_search_needle(search));
  if (!fresh) return fail(fresh.error());
  screen_search_deinit(search, true);
  // The new search takes over here, starting without a selection; the old results and history
  // progress are gone.
  search = *fresh;
  return true;
}

bool screen_search_selection_is_history(const ScreenSearch& search) {
  return search.selection && search.selection->index >= screen_search_active_count(search);
}

// Active results are stored oldest first but numbered newest first. With 3 active matches, index 0
// is active item 2, index 2 is active item 0, and index 3 is history item 0.
const SearchHighlight& screen_search_result(const ScreenSearch& search, uint64_t index) {
  uint64_t active = screen_search_active_count(search);
  if (index < active) return search.active_results.items[active - 1 - index];
  return search.history_results.items[index - active];
}

// The state moves on only once the window has no more matches. After a failed append it is
// unchanged, so the next step carries on from there.
Result<void> screen_search_drain_active(ScreenSearch& search) {
  while (std::optional<SearchHighlight> match = sliding_window_next(search.active_window)) {
    Result<void> kept = search_highlight_list_append_copy(search.active_results, search.allocator, *match);
    if (!kept) return kept;
  }
  search.state = ScreenSearchState::history;
  return {};
}

namespace {

// Matches of the history fed so far; those that begin in the page the
// window began with belong to the active search.
Result<void> drain_history(ScreenSearch& search) {
  HistorySearch& history = *search.history;
  while (std::optional<SearchHighlight> match = sliding_window_next(history.window)) {
    const SearchHighlightChunk& first = match->first();
    // The history window starts with the top active page, whose own matches the active search
    // already holds. Without this test they would be listed twice.
    if (first.node == history.first_node && first.serial == history.first_serial) continue;
    Result<void> kept = search_highlight_list_append_copy(search.history_results, search.allocator, *match);
    if (!kept) return kept;
  }
  search.state = ScreenSearchState::needs_feed;
  return {};
}

}  // namespace

// Steps run from active to history to needs_feed; a feed that adds pages leads back to history,
// and one that finds none ends in complete.
Result<void> screen_search_next(ScreenSearch& search) {
  switch (search.state) {
    case ScreenSearchState::active:
      return screen_search_drain_active(search);
    case ScreenSearchState::history:
      // No history search exists for an empty needle or a screen without scrollback, so the active
      // matches are the whole result.
      if (!search.history) {
        search.state = ScreenSearchState::complete;
        return {};
      }
      return drain_history(search);
    case ScreenSearchState::needs_feed:
      return fail(Error::FeedRequired);
    case ScreenSearchState::complete:
      return fail(Error::SearchComplete);
  }
  return fail(Error::SearchComplete);
}

}  // namespace plinket::terminal
