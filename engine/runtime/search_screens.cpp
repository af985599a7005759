// Bringing a terminal's search up to date under the terminal mutex: screen
// searches follow the terminal's screens, the active area is reloaded when
// the renderer saw changes, the viewport window is rebuilt when the rows
// shown moved onto other pages, and waiting screen searches are fed.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/runtime/search_thread.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::runtime {

using terminal::PageList;
using terminal::PageNode;
using terminal::Screen;
using terminal::ScreenKey;
using terminal::ScreenSearch;
using terminal::ScreenSearchState;
using terminal::Terminal;

namespace {

constexpr std::string_view kScope = "search_terminal";

std::string_view key_name(size_t key) { return key == 0 ? "primary" : "alternate"; }

// The pointer counts only while its bit in `present` is set; otherwise the caller gets nullptr,
// which means there is no such screen. Key 0 is the primary screen, and any other key falls to the
// alternate.
Screen* screen_for(const Terminal& terminal, size_t key) {
  if (key == 0) return terminal.screens.present & terminal::kScreenPrimaryBit ? terminal.screens.primary : nullptr;
  return terminal.screens.present & terminal::kScreenAlternateBit ? terminal.screens.alternate : nullptr;
}

std::optional<uint64_t> identity_for(const Terminal& terminal, size_t key) {
  const terminal::ScreenGenerations& generation = terminal.screen_generation;
  if (key == 0) {
    if (!(generation.present & terminal::kScreenPrimaryBit)) return std::nullopt;
    return generation.primary;
  }
  if (!(generation.present & terminal::kScreenAlternateBit)) return std::nullopt;
  return generation.alternate;
}

// Whether the search was built for the screen the terminal has now.
bool same_screen(const KeyedScreenSearch& keyed, const Terminal& terminal, size_t key) {
  Screen* screen = screen_for(terminal, key);
  if (screen == nullptr || screen != keyed.screen) return false;
  std::optional<uint64_t> identity = identity_for(terminal, key);
  // The generation tells apart two screens that had the same address one after the other, which
  // the pointer comparison above can't do. When the terminal has no generation for this key, the
  // pointer alone decides.
  return !identity || identity == keyed.identity;
}

// Pass untrack_pins as true only while the terminal still has the screen. Resetting the slot lets
// sync_screens build a new search there.
void drop_screen_search(KeyedScreenSearch& keyed, bool untrack_pins) {
  if (keyed.search) terminal::screen_search_deinit(*keyed.search, untrack_pins);
  keyed = KeyedScreenSearch{};
}

void sync_screens(TerminalSearch& search, Terminal& terminal) {
  for (size_t key = 0; key < search.screens.size(); ++key) {
    KeyedScreenSearch& keyed = search.screens[key];
    // A screen that fails the check may already be gone, so the old search is dropped without
    // untracking its pins.
    if (keyed.search && !same_screen(keyed, terminal, key)) drop_screen_search(keyed, false);
    Screen* screen = screen_for(terminal, key);
    // A search that is still valid keeps its progress and selection. A key without a screen keeps
    // an empty slot.
    if (keyed.search || screen == nullptr) continue;
    Result<ScreenSearch> built =
        terminal::screen_search_init(search.allocator, *screen, search.viewport_window.needle_bytes());
    // The slot stays empty on failure, so the next update tries again, and the other screen still
    // gets its turn.
    if (!built) {
      log_warn(kScope, "error initializing screen search for key={}", key_name(key));
      continue;
    }
    keyed = KeyedScreenSearch{.search = std::move(*built), .screen = screen, .identity = identity_for(terminal, key)};
  }
}

// The page that holds the active area's top row.
PageNode* top_active_page(const PageList& list) {
  // Counts rows upwards from the last page until the active area is covered. With list.rows = 24,
  // a last page of 10 rows and 30 rows in the one before, the sum goes 10, then 40, and the
  // earlier page is returned. A list with fewer rows gives its first page. The list must have at
  // least one page.
  uint64_t rows = 0;
  PageNode* node = list.last;
  while (true) {
    rows += terminal::page_node_rows(*node);
    if (rows >= list.rows || node->prev == nullptr) return node;
    node = node->prev;
  }
}

terminal::PageChunkIterator viewport_chunks(const PageList& list) {
  terminal::Pin top = terminal::page_list_get_top_left(list, terminal::PointTag::viewport);
  return terminal::page_chunk_iterator(top, terminal::Direction::down,
                                       {.kind = terminal::ChunkLimitKind::count, .count = list.rows});
}

// The pages of the viewport's rows, top to bottom. OutOfMemory.
Result<terminal::RecordList<ViewportPage>> viewport_pages(const Allocator& allocator, const PageList& list) {
  terminal::RecordList<ViewportPage> pages;
  terminal::PageChunkIterator it = viewport_chunks(list);
  while (std::optional<terminal::PageChunk> chunk = terminal::page_list_page_iterator_next(it)) {
    // The serial is kept beside the node, so a page with a known address but another serial still
    // counts as a change in update_viewport.
    if (auto added = terminal::record_list_append(pages, allocator, ViewportPage{chunk->node, chunk->node->serial});
        !added) {
      // The caller receives only the error, so the pages gathered so far are freed here.
      terminal::record_list_free(pages, allocator);
      return fail(added.error());
    }
  }
  return pages;
}

bool viewport_holds(const terminal::RecordList<ViewportPage>& pages, const PageNode* node) {
  return std::any_of(pages.items, pages.items + pages.count, [&](const ViewportPage& page) { return page.node == node; });
}

// The topmost of the pages above the viewport whose text may run into it:
// those soft-wrapped into the next, until they hold a needle's length less
// one. Only the wrapped last row is sure to hold text, so a page counts its
// width: never too few pages.
PageNode* wrapped_above(PageNode* first, size_t needle_length) {
  PageNode* top = first;
  uint64_t cells = 0;
  // A match that ends in the viewport can have at most needle_length - 1 cells above it. For a
  // needle of 100 on pages 80 columns wide, 0 + 1 and 80 + 1 are below 100 but 160 + 1 is not, so
  // two pages are taken. A needle of length 1 takes none.
  for (PageNode* node = first->prev; node != nullptr && cells + 1 < needle_length; node = node->prev) {
    if (!terminal::sliding_window_last_row_wrapped(terminal::page_node_page(*node))) break;
    top = node;
    cells += terminal::page_node_cols(*node);
  }
  return top;
}

// Fills the window top to bottom: the wrapped pages above, the viewport's own pages, then the
// wrapped pages below, so matches that cross the viewport's edges are found too. viewport_pages
// must not be empty, since its first and last items are read. An error leaves the window partly
// filled, and the caller clears it.
Result<void> rebuild_viewport(TerminalSearch& search) {
  terminal::SlidingWindow& window = search.viewport_window;
  terminal::sliding_window_clear(window);
  const size_t needle_length = window.needle_length;
  PageNode* first = search.viewport_pages.items[0].node;
  for (PageNode* node = wrapped_above(first, needle_length); node != first; node = node->next) {
    if (auto added = terminal::sliding_window_append(window, node, true); !added) return fail(added.error());
  }
  bool wrapped = false;
  for (const ViewportPage& page : search.viewport_pages.span()) {
    Result<terminal::SlidingWindowAppend> added = terminal::sliding_window_append_node(window, page.node);
    if (!added) return fail(added.error());
    // The value left after the loop is that of the viewport's last page: whether its text runs on
    // below.
    wrapped = added->wrapped;
  }
  // Below the viewport the bytes really appended are counted, not the page widths used above. For
  // a needle of 6, one page that adds 5 bytes is enough, as a match that starts on the viewport's
  // last byte needs just 5 more.
  uint64_t bytes = 0;
  for (PageNode* node = search.viewport_pages.items[search.viewport_pages.count - 1].node->next;
       wrapped && node != nullptr && bytes + 1 < needle_length; node = node->next) {
    Result<terminal::SlidingWindowAppend> added = terminal::sliding_window_append_node(window, node);
    if (!added) return fail(added.error());
    bytes += added->bytes;
    wrapped = added->wrapped;
  }
  // Set only once the whole window is filled; it makes report_viewport collect the matches on the
  // next pass.
  search.viewport_dirty = true;
  return {};
}

void update_viewport(TerminalSearch& search, Screen& screen) {
  const PageList& list = screen.pages;
  Result<terminal::RecordList<ViewportPage>> pages = viewport_pages(search.allocator, list);
  if (!pages) {
    log_warn(kScope, "error updating viewport search err={}", pages.error());
    return;
  }
  // The counts are compared first, so std::equal can't read past the end of the stored list.
  bool changed = pages->count != search.viewport_pages.count ||
                 !std::equal(pages->items, pages->items + pages->count, search.viewport_pages.items);
  terminal::record_list_free(search.viewport_pages, search.allocator);
  // From here the search owns the new list, whether or not a rebuild follows.
  search.viewport_pages = *pages;
  bool rebuild = changed;
  // The same pages may hold new text. A pending reload is used up here, and it leads to a rebuild
  // only if the viewport includes the page of the active area's top row or the last page; a
  // viewport scrolled away from both keeps its window.
  if (!changed && (!search.viewport_check || search.reload_pending)) {
    search.reload_pending = false;
    rebuild = viewport_holds(search.viewport_pages, top_active_page(list)) ||
              viewport_holds(search.viewport_pages, list.last);
  }
  if (!rebuild || search.viewport_pages.count == 0) return;
  // A rebuild caused by changed pages also picks up the new text, so the pending reload is settled
  // and won't cause a second one.
  if (search.viewport_check) search.reload_pending = false;
  if (auto rebuilt = rebuild_viewport(search); !rebuilt) {
    log_warn(kScope, "error updating viewport search err={}", rebuilt.error());
    // The next update rebuilds from an empty list.
    terminal::sliding_window_clear(search.viewport_window);
    search.viewport_pages.count = 0;
  }
}

}  // namespace

bool search_viewport_shows(const PageList& list, const terminal::SearchHighlight& highlight) {
  terminal::PageChunkIterator it = viewport_chunks(list);
  while (std::optional<terminal::PageChunk> chunk = terminal::page_list_page_iterator_next(it)) {
    // Row ranges are half-open. A part with rows 3 to 5 and a chunk that starts at row 5 don't
    // meet, because 5 < 5 is false; a part with rows 4 to 6 shares row 5 with it. One shared row
    // is enough, even if the rest of the match is out of view.
    for (const terminal::SearchHighlightChunk& part : highlight.chunk_span()) {
      if (part.node == chunk->node && part.start_row < chunk->end && chunk->start < part.end_row) return true;
    }
  }
  return false;
}

// Needs no terminal and so no mutex. The page list starts empty, so the first
// search_thread_search_screens sees a change and fills the window.
Result<TerminalSearch> search_screens_init(const Allocator& allocator, std::span<const uint8_t> needle) {
  Result<terminal::SlidingWindow> window =
      terminal::sliding_window_init(allocator, terminal::SlidingWindowDirection::forward, needle);
  if (!window) return fail(window.error());
  return TerminalSearch{.allocator = allocator, .viewport_window = *window};
}

void search_screens_deinit(TerminalSearch& search, Terminal* terminal) {
  terminal::search_highlight_list_free(search.viewport_results, search.allocator);
  terminal::record_list_free(search.viewport_pages, search.allocator);
  terminal::sliding_window_deinit(search.viewport_window);
  for (size_t key = 0; key < search.screens.size(); ++key) {
    KeyedScreenSearch& keyed = search.screens[key];
    // The screens are compared again here because the terminal may have replaced one since the
    // last update.
    drop_screen_search(keyed, terminal != nullptr && same_screen(keyed, *terminal, key));
  }
}

void search_thread_search_screens(TerminalSearch& search, Terminal& terminal, bool reload) {
  // Copied under the mutex so that the reporting code can pick the screen later without it.
  search.screen_key = terminal.active_key;
  // Must come first: the reload and the feed below may only touch searches whose screens the
  // terminal still has.
  sync_screens(search, terminal);
  const size_t active = static_cast<size_t>(terminal.active_key);
  std::optional<ScreenSearch>& active_search = search.screens[active].search;
  if (reload) {
    // Stays set until update_viewport uses it, so it outlives an update that fails to list the
    // viewport's pages.
    search.reload_pending = true;
    search.viewport_check = true;
    if (active_search) {
      if (auto reloaded = terminal::screen_search_reload_active(*active_search); !reloaded) {
        log_warn(kScope, "error reloading active area for screen key={}", key_name(active));
      }
    }
  }
  update_viewport(search, *terminal.active);
  for (size_t key = 0; key < search.screens.size(); ++key) {
    std::optional<ScreenSearch>& screen_search = search.screens[key].search;
    if (!screen_search) continue;
    // Searches in other states are left to step, which runs without the terminal mutex.
    if (screen_search->state != ScreenSearchState::needs_feed && screen_search->state != ScreenSearchState::complete)
      continue;
    if (auto fed = terminal::screen_search_feed(*screen_search); !fed) {
      log_warn(kScope, "error feeding screen search key={}", key_name(key));
    }
  }
}

}  // namespace plinket::runtime
