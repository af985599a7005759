// The search of one screen for one needle: every match found so far, in two
// lists, and the match the user has selected. The active area is searched
// in full at every reload; the history above it incrementally, newest
// output first, one page per feed, so a long scrollback never blocks the
// caller. A driver (the search thread) alternates steps, which touch only
// the search's own data, with reloads and feeds, which read the page list
// under the terminal mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/search/search_highlight.h"
#include "engine/terminal/search/sliding_window.h"

namespace plinket::terminal {

struct Screen;
struct PageList;
struct Pin;

enum class ScreenSearchState : uint8_t { active = 0, history = 1, needs_feed = 2, complete = 3 };

enum class SearchDirection : uint8_t { next = 0, previous = 1 };

// The history above the active area, read through a reverse window from
// the bottom up. `start` sits at the last cell of the oldest page fed so
// far; `boundary` at the first cell of the page that held the active
// area's top when the search began or was last extended. The window began
// with the page named by `first_node` and `first_serial`: plain values,
// so a step can leave that page's matches to the active search without
// reading a pin the page list may be moving.
struct HistorySearch {
  PageList* list = nullptr;
  SlidingWindow window;
  Pin* start = nullptr;
  Pin* boundary = nullptr;
  PageNode* first_node = nullptr;
  uint64_t first_serial = 0;
};

// Pins on the selected match's first and last cell, tracked by the page
// list.
struct SearchSelection {
  uint64_t index = 0;
  Pin* top_left = nullptr;
  Pin* bottom_right = nullptr;
};

// Result order: index k below the active count names active result
// active count - 1 - k (index 0 is the newest active match); any other
// index names history result k - active count. History results are
// newest first. The active window owns the search's copy of the needle.
struct ScreenSearch {
  Allocator allocator;
  Screen* screen = nullptr;
  SlidingWindow active_window;
  std::optional<HistorySearch> history;
  std::optional<SearchSelection> selection;
  SearchHighlightList history_results;
  SearchHighlightList active_results;
  uint16_t rows = 0;  // the page list's when the search was built
  uint16_t cols = 0;
  ScreenSearchState state = ScreenSearchState::active;
};

// All but screen_search_next read the page list: the caller holds the
// terminal mutex. A search whose screen changed size is replaced by a new
// one at the next reload, feed or selection.

// Reloads the active area at once. OutOfMemory leaves nothing behind.
Result<ScreenSearch> screen_search_init(const Allocator& allocator, Screen& screen,
                                        std::span<const uint8_t> needle);

// `untrack_pins` false when the screen's page list is gone.
void screen_search_deinit(ScreenSearch& search, bool untrack_pins);

// Searches the active area again and takes in pages that output pushed
// into the history since the last reload. OutOfMemory.
Result<void> screen_search_reload_active(ScreenSearch& search);

// One step on the search's own data: ok, FeedRequired (the history window
// is exhausted), SearchComplete, or OutOfMemory (that match is dropped).
Result<void> screen_search_next(ScreenSearch& search);

// Feeds about one page (at least a needle's length of text) of older
// history. OutOfMemory.
Result<void> screen_search_feed(ScreenSearch& search);

// Moves the selection; whether a match is selected. OutOfMemory.
Result<bool> screen_search_select(ScreenSearch& search, SearchDirection direction);

// Drops history results whose pages are gone.
void screen_search_prune_history(ScreenSearch& search);

inline uint64_t screen_search_active_count(const ScreenSearch& search) { return search.active_results.count; }
inline uint64_t screen_search_history_count(const ScreenSearch& search) {
  return search.history_results.count;
}
inline uint64_t screen_search_count(const ScreenSearch& search) {
  return uint64_t{search.active_results.count} + search.history_results.count;
}

// The match at `index` in result order; the index must be below the count.
const SearchHighlight& screen_search_result(const ScreenSearch& search, uint64_t index);

inline std::span<const uint8_t> screen_search_needle(const ScreenSearch& search) {
  return search.active_window.needle_bytes();
}

}  // namespace plinket::terminal
