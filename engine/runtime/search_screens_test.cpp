#include <gtest/gtest.h>

#include "engine/base/global_state.h"
#include "engine/runtime/search_thread.h"
#include "engine/runtime/search_thread_test_util.h"

namespace plinket::runtime {
namespace {

// Every allocation of a build and its updates fails in turn: the build
// gives OutOfMemory, an update logs and carries on, nothing leaks, and no
// highlight kept names a page the terminal freed (ASan).
TEST(SearchScreensTest, FailingAllocationsOverBuildsReloadsAndFeeds) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{0};
  for (size_t fail = 0;; ++fail) {
    SearchFixtureTerminal term(20, 5, 1u << 16);
    term.needle_in_history_and_active();
    FailingAllocator memory{.fail_index = fail, .fail_all_after = false};
    Result<TerminalSearch> search = search_screens_init(memory.allocator(), terminal::bytes_of("needle"));
    if (!search) {
      EXPECT_EQ(search.error(), Error::OutOfMemory);
      continue;
    }
    for (int round = 0; round < 6; ++round) {
      search_thread_search_screens(*search, term.t.terminal, true);
      for (auto& keyed : search->screens) {
        if (keyed.search) (void)terminal::screen_search_next(*keyed.search);
      }
      term.t.feed("needle and more needle text\r\n-\r\n-\r\n-\r\n-\r\n-\r\n");
    }
    search_screens_deinit(*search, &term.t.terminal);
    EXPECT_EQ(memory.live_bytes, 0u) << "failing allocation " << fail;
    if (memory.allocations <= fail) break;  // a run in which nothing failed
  }
  global_state().log_destinations = saved;
}

}  // namespace
}  // namespace plinket::runtime
