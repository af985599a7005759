#include "engine/runtime/search_thread.h"

#include <gtest/gtest.h>

#include "engine/runtime/search_thread_test_util.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/terminal/terminal_screen_switch.h"

namespace plinket::runtime {
namespace {

using terminal::SearchDirection;

// The thread started over the fixture's terminal with a recording callback.
struct RunningSearch {
  SearchFixtureTerminal& term;
  EventLog log;
  SearchThread* thread = nullptr;

  explicit RunningSearch(SearchFixtureTerminal& fixture) : term(fixture) {
    thread = search_thread_init(c_allocator(), &term.mutex, &term.t.terminal, EventLog::record, &log).value();
    EXPECT_TRUE(search_thread_spawn(thread));
  }
  ~RunningSearch() { stop(); }

  void stop() {
    if (thread == nullptr) return;
    search_thread_stop(thread);
    thread = nullptr;
  }
  void needle(std::string_view text) {
    SearchThreadMessage message;
    message.tag = SearchThreadMessageTag::change_needle;
    std::copy(text.begin(), text.end(), message.needle.inline_data.begin());
    message.needle.inline_len = static_cast<uint8_t>(text.size());
    send(message);
  }
  void select(SearchDirection direction) {
    SearchThreadMessage message;
    message.tag = SearchThreadMessageTag::select;
    message.direction = direction;
    send(message);
  }
  void send(const SearchThreadMessage& message) {
    search_thread_push(thread, message);
    ASSERT_TRUE(async_notify(&thread->wakeup));
  }
  // Waits for the event and answers its position.
  size_t expect(size_t from, const std::function<bool(const RecordedEvent&)>& wanted) {
    auto found = log.wait(from, wanted);
    EXPECT_TRUE(found) << "no such event";
    return found ? found->first : log.size();
  }
};

TEST(SearchThreadTest, ReportsTotalsSelectionAndKeepsTheSearchForAnotherCase) {
  SearchFixtureTerminal term;
  term.needle_in_history_and_active();
  RunningSearch s(term);
  s.needle("needle");
  size_t at = s.expect(0, is_total(2));
  at = s.expect(at, is_tag(SearchEventTag::complete));
  s.select(SearchDirection::next);
  at = s.expect(at, is_selected(0));
  s.select(SearchDirection::next);
  at = s.expect(at, is_selected(1));

  // Another case: nothing is dropped; previous from index 1 is 0 (from no
  // selection it would be 1).
  size_t before = s.log.size();
  s.needle("NEEDLE");
  s.select(SearchDirection::previous);
  s.expect(before, is_selected(0));
  for (const RecordedEvent& event : s.log.since(before)) EXPECT_FALSE(event.tag == SearchEventTag::total);

  // A new needle: total 0, no selection, no viewport matches, then its own.
  before = s.log.size();
  s.needle("a n");
  size_t cleared = s.expect(before, is_total(0));
  s.expect(cleared, is_tag(SearchEventTag::viewport));
  std::vector<RecordedEvent> after = s.log.since(cleared);
  ASSERT_GE(after.size(), 3u);
  EXPECT_TRUE(is_selected(std::nullopt)(after[1]));
  EXPECT_EQ(after[2].tag, SearchEventTag::viewport);
  EXPECT_TRUE(after[2].viewport.empty());
  s.expect(cleared + 3, is_total(1));

  s.stop();
  EXPECT_EQ(s.log.events.back().tag, SearchEventTag::quit);
}

TEST(SearchThreadTest, NavigateWithoutMatchesSelectsNothingAndDoesNotScroll) {
  SearchFixtureTerminal term;
  term.needle_in_history_and_active();
  RunningSearch s(term);
  s.needle("absent");
  size_t at = s.expect(0, is_tag(SearchEventTag::complete));
  s.select(SearchDirection::previous);
  // A second needle's reports mark the end of the select's handling.
  s.needle("needle");
  s.expect(at, is_total(2));
  for (const RecordedEvent& event : s.log.since(at)) EXPECT_FALSE(event.selected.has_value());
  EXPECT_EQ(term.viewport_kind(), terminal::ViewportKind::active);
}

TEST(SearchThreadTest, SelectingScrollsOnlyToMatchesOutsideTheViewport) {
  SearchFixtureTerminal term;
  term.needle_in_history_and_active();
  RunningSearch s(term);
  s.needle("needle");
  size_t at = s.expect(0, is_tag(SearchEventTag::complete));
  // Index 0 is in the active area: in view, no scroll.
  s.select(SearchDirection::next);
  at = s.expect(at, is_selected(0));
  EXPECT_EQ(term.viewport_kind(), terminal::ViewportKind::active);
  // Index 1 is far up in the history: the viewport moves to its row.
  s.select(SearchDirection::next);
  auto selected = s.log.wait(at, is_selected(1));
  ASSERT_TRUE(selected);
  futex_mutex_lock(&term.mutex);
  const terminal::PageList& list = term.t.list();
  EXPECT_NE(list.viewport_kind, terminal::ViewportKind::active);
  terminal::Pin top = terminal::page_list_get_top_left(list, terminal::PointTag::viewport);
  EXPECT_EQ(top.node, selected->second.highlight->chunks[0].node);
  EXPECT_EQ(top.y, selected->second.highlight->chunks[0].start);
  futex_mutex_unlock(&term.mutex);
  // The viewport follows with the match's page: its viewport report has it.
  const terminal::PageNode* node = selected->second.highlight->chunks[0].node;
  s.expect(at, [node](const RecordedEvent& event) {
    return event.tag == SearchEventTag::viewport && !event.viewport.empty() && event.viewport[0].chunks[0].node == node;
  });
}

TEST(SearchThreadTest, AlternateScreenReportsItsOwnTotalAndSelection) {
  SearchFixtureTerminal term;
  term.needle_in_history_and_active();
  RunningSearch s(term);
  s.needle("needle");
  size_t at = s.expect(0, is_total(2));
  s.select(SearchDirection::next);
  at = s.expect(at, is_selected(0));
  term.locked([](terminal::SearchTerminal& t) {
    ASSERT_TRUE(terminal::terminal_switch_screen(t.terminal, terminal::ScreenKey::alternate));
    t.feed("needle needle needle");
  });
  at = s.expect(at, is_total(3));
  // The primary's selection is not the alternate's: a fresh selection.
  s.select(SearchDirection::next);
  s.expect(at, is_selected(0));
}

TEST(SearchThreadTest, AResizeReplacesTheScreenSearchAtItsNextUse) {
  SearchFixtureTerminal term;
  term.needle_in_history_and_active();
  RunningSearch s(term);
  s.needle("needle");
  size_t at = s.expect(0, is_tag(SearchEventTag::complete));
  s.select(SearchDirection::next);
  at = s.expect(at, is_selected(0));
  term.locked([](terminal::SearchTerminal& t) {
    ASSERT_TRUE(terminal::terminal_resize(t.terminal, t.general.allocator(),
                                          terminal::ResizeRequest{.cols = 30, .rows = 6}));
  });
  // The new search starts without a selection and finds both matches again.
  at = s.expect(at, is_selected(std::nullopt));
  s.expect(at, is_total(2));
}

// A move asked for with the needle, before the history search reached the
// only match, selects it once the search completes.
TEST(SearchThreadTest, AMoveSentWithTheNeedleSelectsTheMatchFoundLater) {
  SearchFixtureTerminal term;
  term.locked([](terminal::SearchTerminal& t) {
    t.feed("needle\r\n");
    t.fill_last_page(10, true);
    t.feed("a");
  });
  RunningSearch s(term);
  s.needle("a");
  size_t at = s.expect(0, is_tag(SearchEventTag::complete));
  SearchThreadMessage needle;
  needle.tag = SearchThreadMessageTag::change_needle;
  std::copy_n("needle", 6, needle.needle.inline_data.begin());
  needle.needle.inline_len = 6;
  SearchThreadMessage move;
  move.tag = SearchThreadMessageTag::select;
  move.direction = SearchDirection::next;
  // One wake-up for both, so the thread takes them in one pass.
  search_thread_push(s.thread, needle);
  search_thread_push(s.thread, move);
  ASSERT_TRUE(async_notify(&s.thread->wakeup));
  s.expect(at, is_selected(0));
}

// Output that pushes pages into a short history and prunes them while the
// thread steps, reports and feeds (run under ThreadSanitizer too).
TEST(SearchThreadTest, OutputIntoAPrunedHistoryWhileTheThreadSearches) {
  SearchFixtureTerminal term(40, 10, 1u << 20);
  RunningSearch s(term);
  s.needle("needle");
  for (int round = 0; round < 200; ++round) {
    std::string chunk;
    for (int line = 0; line < 50; ++line) chunk += line % 7 == 0 ? "a needle here\r\n" : "filler text\r\n";
    term.feed(chunk);
    if (round % 20 == 0) s.select(SearchDirection::previous);
  }
  term.feed("one more needle\r\n");
  // A thread held off for a few rounds takes them in at one update, and the
  // prunes among them can bring its count back to the total it last
  // reported: then no total event is due. What is due is that it takes the
  // output in and its standing total is the terminal's count.
  uint64_t expected = term.count_matches("needle");
  EXPECT_TRUE(term.wait_taken_in());
  EXPECT_TRUE(s.log.wait_standing_total(expected)) << "expected total " << expected;
  s.stop();
  EXPECT_EQ(s.log.events.back().tag, SearchEventTag::quit);
  EXPECT_EQ(s.log.standing_total(), expected);
}

}  // namespace
}  // namespace plinket::runtime
