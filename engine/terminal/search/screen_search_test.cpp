/*
 * Drives screen searches over a real terminal: text is fed in, the search is stepped and fed to
 * its end, and the counts, order and selection of its results are compared with what the text
 * should give. Later tests change the terminal under a live search by output, resizing or pruning,
 * then reload or prune before looking again. Each search has a counting allocator, so leaks show
 * up and single allocations can be made to fail. The last test checks the live-page lookup by
 * itself.
 */
#include "engine/terminal/search/screen_search.h"

#include <gtest/gtest.h>

#include "engine/terminal/search/search_live_pages.h"
#include "engine/terminal/search/search_test_util.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/terminal/terminal_screen_switch.h"

namespace plinket::terminal {
namespace screen_search_test {

// A search over the terminal's active screen with its own counted memory.
struct TestSearch {
  FailingAllocator memory;
  Screen& screen;
  ScreenSearch search;

  TestSearch(SearchTerminal& t, std::string_view needle) : screen(t.screen()) {
    search = screen_search_init(memory.allocator(), screen, bytes_of(needle)).value();
  }
  // The search refers to the terminal's screen, so a test declares its SearchTerminal first and
  // this object is destroyed before it. Everything is given back here, before the byte count is
  // read.
  ~TestSearch() {
    screen_search_deinit(search, true);
    EXPECT_EQ(memory.live_bytes, 0u);
  }

  // Steps and feeds until the search is complete.
  void run() {
    // The bound turns a search that never completes into a test failure instead of a hang.
    for (int i = 0; i < 10000; ++i) {
      Result<void> step = screen_search_next(search);
      if (step) continue;
      if (step.error() == Error::SearchComplete) return;
      // FeedRequired is the one error that lets the run go on; a feed then supplies more history
      // for the next step.
      ASSERT_EQ(step.error(), Error::FeedRequired);
      ASSERT_TRUE(screen_search_feed(search));
    }
    FAIL() << "the search did not complete";
  }
  // Gives the index after the move, or nothing when the call failed or there was no selection to
  // make.
  std::optional<uint64_t> select(SearchDirection direction) {
    Result<bool> selected = screen_search_select(search, direction);
    EXPECT_TRUE(selected);
    if (!selected || !*selected) return std::nullopt;
    return search.selection->index;
  }
  std::optional<uint64_t> selected() const {
    return search.selection ? std::optional(search.selection->index) : std::nullopt;
  }
  uint64_t active() const { return screen_search_active_count(search); }
  uint64_t history() const { return screen_search_history_count(search); }
};

constexpr auto kNext = SearchDirection::next;
constexpr auto kPrevious = SearchDirection::previous;

// "needle" once in the page above the active area and once in the active
// area of the last page.
void needle_in_history_and_active(SearchTerminal& t) {
  // The first line stays in the first page, as the fill goes on until the list has another page.
  // The second match is then written at the end of that last page.
  t.feed("needle\r\n");
  t.fill_last_page(10, true);
  t.feed("a needle");
}

TEST(ScreenSearchTest, ActiveAndHistoryMatchesInResultOrder) {
  SearchTerminal t(20, 5);
  needle_in_history_and_active(t);
  // The upper-case needle must still find the lower-case text.
  TestSearch s(t, "NEEDLE");
  // Setting up the search has already collected the active matches, so one result is there before
  // any step, while the history still has to be searched.
  EXPECT_EQ(s.active(), 1u);
  EXPECT_EQ(s.history(), 0u);
  EXPECT_EQ(s.search.state, ScreenSearchState::history);
  s.run();
  EXPECT_EQ(s.active(), 1u);
  EXPECT_EQ(s.history(), 1u);
  // Results run from newest to oldest: index 0 is in the last page and index 1 in the first.
  EXPECT_EQ(screen_search_result(s.search, 0).first().node, t.list().last);
  EXPECT_EQ(screen_search_result(s.search, 1).first().node, t.list().first);
  // With two results, next goes 0, 1 and back to 0; previous then wraps from 0 to 1 and returns to
  // 0.
  EXPECT_EQ(s.select(kNext), 0u);
  EXPECT_EQ(s.select(kNext), 1u);
  EXPECT_EQ(s.select(kNext), 0u);
  EXPECT_EQ(s.select(kPrevious), 1u);
  EXPECT_EQ(s.select(kPrevious), 0u);

  // A new search has no selection, so previous starts at the oldest result, index 1 of 2.
  TestSearch fresh(t, "needle");
  fresh.run();
  EXPECT_EQ(fresh.select(kPrevious), 1u);
}

TEST(ScreenSearchTest, StepsThroughStates) {
  SearchTerminal t(20, 5);
  needle_in_history_and_active(t);
  TestSearch s(t, "needle");
  struct Expect {
    bool ok;
    Error error;
    ScreenSearchState state;
  };
  // The error is compared only where the step fails, so its value in the first row does not
  // matter.
  const Expect steps[] = {
      {true, {}, ScreenSearchState::needs_feed},  // the top active page's own matches are the active search's
      {false, Error::FeedRequired, ScreenSearchState::needs_feed},
  };
  for (const Expect& e : steps) {
    Result<void> step = screen_search_next(s.search);
    EXPECT_EQ(step.has_value(), e.ok);
    if (!step) {
      EXPECT_EQ(step.error(), e.error);
    }
    EXPECT_EQ(s.search.state, e.state);
  }
  EXPECT_EQ(s.history(), 0u);
  ASSERT_TRUE(screen_search_feed(s.search));
  EXPECT_EQ(s.search.state, ScreenSearchState::history);
  ASSERT_TRUE(screen_search_next(s.search));
  EXPECT_EQ(s.history(), 1u);
  ASSERT_TRUE(screen_search_feed(s.search));  // nothing above the first page
  EXPECT_EQ(s.search.state, ScreenSearchState::complete);
  EXPECT_EQ(screen_search_next(s.search).error(), Error::SearchComplete);
}

TEST(ScreenSearchTest, MatchInTopActivePageAboveActiveAreaIsActiveOnly) {
  SearchTerminal t(20, 5);
  t.feed("needle\r\n");
  for (int i = 0; i < 20; ++i) t.feed("-\r\n");
  // Everything must be in one page for this case: the match has scrolled out of the five-row
  // active area but shares its page. It has to be counted once, as active, and not again by the
  // history search.
  ASSERT_EQ(t.list().first, t.list().last);
  TestSearch s(t, "needle");
  s.run();
  EXPECT_EQ(s.active(), 1u);
  EXPECT_EQ(s.history(), 0u);
}

TEST(ScreenSearchTest, MatchAcrossActivePagesIsOneActiveResult) {
  SearchTerminal t(10, 5);
  t.fill_last_page(1);
  // Eight x's and "ab" fill the ten columns exactly, so "cd" continues on the first row of the
  // next page and the match needs two chunks.
  t.feed("\r\nxxxxxxxxab");  // the page's last row, wrapped into the next page
  t.feed("cd");
  ASSERT_NE(t.list().first, t.list().last);
  TestSearch s(t, "abcd");
  s.run();
  ASSERT_EQ(s.active(), 1u);
  EXPECT_EQ(s.history(), 0u);
  EXPECT_EQ(screen_search_result(s.search, 0).chunk_count, 2u);
}

TEST(ScreenSearchTest, SelectionFollowsItsMatchWhileActive) {
  SearchTerminal t(20, 5);
  t.fill_last_page(3, true);
  t.feed("ab\r\n");
  TestSearch s(t, "ab");
  EXPECT_EQ(s.select(kNext), 0u);
  // A newer match takes index 0 and pushes the selected one to 1, so the reload has to move the
  // selection's index along with it.
  t.feed("ab");
  ASSERT_TRUE(screen_search_reload_active(s.search));
  EXPECT_EQ(s.active(), 2u);
  EXPECT_EQ(s.selected(), 1u);  // the same match, no longer the newest
  const PageNode* old_page = t.list().last;
  // At most three rows of room were left in the old page, so these line breaks run far enough into
  // a new one to move the five-row active area off the old page.
  for (int i = 0; i < 10; ++i) t.feed("\r\n-");
  t.feed("\r\nab");
  ASSERT_NE(t.list().last, old_page);
  ASSERT_TRUE(screen_search_reload_active(s.search));
  EXPECT_EQ(s.active(), 1u);
  EXPECT_EQ(s.history(), 2u);  // taken in from the pages pushed into the history
  // Once its match has left the active area the selection is expected on the newest result, not
  // carried along into the history.
  EXPECT_EQ(s.selected(), 0u);
  EXPECT_EQ(screen_search_result(s.search, 0).first().node, t.list().last);
  s.run();  // the history window still holds the old page: its matches are not taken twice
  EXPECT_EQ(s.history(), 2u);
}

TEST(ScreenSearchTest, ResizeReplacesTheSearch) {
  SearchTerminal t(20, 5);
  needle_in_history_and_active(t);
  TestSearch s(t, "needle");
  s.run();
  EXPECT_EQ(s.select(kPrevious), 1u);
  ASSERT_TRUE(terminal_resize(t.terminal, t.general.allocator(), ResizeRequest{.cols = 30, .rows = 6}));
  // The reload is where the changed size is noticed and the search replaced.
  ASSERT_TRUE(screen_search_reload_active(s.search));
  EXPECT_EQ(s.search.cols, 30u);
  EXPECT_EQ(s.search.rows, 6u);
  // The replacement starts over, with no selection and no history results, until the run below
  // finds both matches again.
  EXPECT_FALSE(s.selected());
  EXPECT_EQ(s.history(), 0u);
  s.run();
  EXPECT_EQ(s.active() + s.history(), 2u);
}

TEST(ScreenSearchTest, PrunedHistoryDropsItsResultsAndSelection) {
  SearchTerminal t(20, 5, 3 * 409600);
  needle_in_history_and_active(t);
  TestSearch s(t, "needle");
  s.run();
  ASSERT_EQ(s.history(), 1u);
  // Picks the history result, so that the pruning below has a selection to drop.
  EXPECT_EQ(s.select(kPrevious), 1u);
  const PageNode* first = t.list().first;
  // A node can be reused for another page at the same address, so the loop below watches the
  // serial as well as the pointer.
  uint64_t first_serial = first->serial;
  while (t.list().first == first && t.list().first->serial == first_serial) t.fill_last_page(0, true);
  screen_search_prune_history(s.search);
  EXPECT_EQ(s.history(), 0u);
  EXPECT_FALSE(s.selected());
}

TEST(ScreenSearchTest, NoScrollbackMeansNoHistorySearch) {
  SearchTerminal t(20, 5);
  ASSERT_TRUE(terminal_switch_screen(t.terminal, ScreenKey::alternate));
  ASSERT_TRUE(t.screen().no_scrollback);
  // Six line breaks scroll the first match off the five-row screen, which leaves only the second
  // to be found.
  t.feed("needle\r\n\r\n\r\n\r\n\r\n\r\nneedle");
  TestSearch s(t, "needle");
  EXPECT_FALSE(s.search.history);
  // The state is still history although there is no history search; the first step then completes
  // at once.
  EXPECT_EQ(s.search.state, ScreenSearchState::history);
  ASSERT_TRUE(screen_search_next(s.search));
  EXPECT_EQ(s.search.state, ScreenSearchState::complete);
  EXPECT_EQ(s.active(), 1u);
}

// After every operation, every result the search could hand out (pruned
// as a selection would) and the selection name pages of the list.
void expect_live(ScreenSearch& search) {
  // Results in pages the list has dropped may remain until this call, so it has to come before the
  // nodes are compared.
  screen_search_prune_history(search);
  const PageList& list = search.screen->pages;
  for (uint64_t i = 0; i < screen_search_count(search); ++i) {
    for (const SearchHighlightChunk& chunk : screen_search_result(search, i).chunk_span()) {
      EXPECT_TRUE(node_in_list(list, chunk.node));
    }
  }
  if (search.selection) {
    EXPECT_LT(search.selection->index, screen_search_count(search));
    EXPECT_TRUE(node_in_list(list, search.selection->top_left->node));
  }
}

TEST(ScreenSearchTest, FailingAllocatorReturnsOutOfMemoryAndNamesNoFreedPage) {
  bool failed_any = false;
  // Each round puts the first failure at another allocation, so setting up, stepping, selecting
  // and reloading all get their turn.
  for (size_t fail = 0; fail < 60; ++fail) {
    SCOPED_TRACE(fail);
    SearchTerminal t(20, 5, 3 * 409600);
    needle_in_history_and_active(t);
    FailingAllocator memory;
    memory.fail_index = fail;
    memory.fail_all_after = false;
    Result<ScreenSearch> made = screen_search_init(memory.allocator(), t.screen(), bytes_of("needle"));
    if (!made) {
      EXPECT_EQ(made.error(), Error::OutOfMemory);
      // A failed setup must have given back all it took, as there is no search here to release.
      EXPECT_EQ(memory.live_bytes, 0u);
      failed_any = true;
      continue;
    }
    ScreenSearch& search = *made;
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < 50; ++i) {
        Result<void> step = screen_search_next(search);
        if (!step && step.error() == Error::SearchComplete) break;
        // Feeds after any failed step, out of memory included, to show that the search can be
        // carried on after an error.
        Result<void> fed = step ? Result<void>{} : screen_search_feed(search);
        if (!step && step.error() == Error::OutOfMemory) failed_any = true;
        if (!fed) failed_any = true;
      }
      Result<bool> selected = screen_search_select(search, kPrevious);
      if (!selected) {
        EXPECT_EQ(selected.error(), Error::OutOfMemory);
      }
      expect_live(search);
      t.fill_last_page(0, true);  // prunes the oldest page
      t.feed("needle");
      Result<void> reloaded = screen_search_reload_active(search);
      if (!reloaded) {
        EXPECT_EQ(reloaded.error(), Error::OutOfMemory);
      }
      expect_live(search);
      // Sets the next failure relative to the allocations made so far: fail 10 gives an offset of
      // 3, so later rounds fail at varying places.
      memory.fail_index = memory.allocations + fail % 7;
    }
    screen_search_deinit(search, true);
    EXPECT_EQ(memory.live_bytes, 0u);
  }
  EXPECT_TRUE(failed_any);
}

TEST(SearchLivePagesTest, NodeSerialAndOrder) {
  SearchTerminal t(20, 5);
  t.fill_last_page(10, true);
  PageNode* first = t.list().first;
  PageNode* last = t.list().last;
  SearchHighlightChunk both[] = {{first, first->serial, 5, first->page.size.rows},
                                 {last, last->serial, 0, 1}};
  // The node is in the list but the serial is not its own, as when a node has been reused for
  // another page.
  SearchHighlightChunk stale[] = {{first, first->serial + 100, 0, 1}};
  SearchHighlightChunk gone[] = {{nullptr, first->serial, 0, 1}};
  SearchLivePages live = search_live_pages_init(t.list());
  EXPECT_TRUE(search_live_pages_contains(live, SearchHighlight{.chunks = both, .chunk_count = 2}));
  EXPECT_FALSE(search_live_pages_contains(live, SearchHighlight{.chunks = stale, .chunk_count = 1}));
  EXPECT_FALSE(search_live_pages_contains(live, SearchHighlight{.chunks = gone, .chunk_count = 1}));
  SearchHighlightChunk below_min[] = {{first, live.min_serial - 1, 0, 1}};
  // With a smallest serial of 0 no serial lies below it, so there is nothing to check.
  if (live.min_serial > 0) {
    EXPECT_FALSE(search_live_pages_contains(live, SearchHighlight{.chunks = below_min, .chunk_count = 1}));
  }
}

}  // namespace screen_search_test
}  // namespace plinket::terminal
