// The search tests' stand-in surface: a terminal fed under its mutex (the
// renderer's search-dirty flag set with each feed), the thread's events
// recorded as values, and waits for events bounded by a generous limit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/runtime/search_thread.h"
#include "engine/terminal/search/search_test_util.h"

namespace plinket::runtime {

inline constexpr auto kSearchEventLimit = std::chrono::seconds(30);

struct RecordedEvent {
  SearchEventTag tag = SearchEventTag::quit;
  uint64_t total = 0;
  std::optional<uint64_t> selected;
  std::optional<terminal::HighlightValue> highlight;
  std::vector<terminal::HighlightValue> viewport;
};

struct EventLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<RecordedEvent> events;

  static void record(const SearchEvent& event, void* userdata) {
    auto& log = *static_cast<EventLog*>(userdata);
    RecordedEvent copy{.tag = event.tag, .total = event.total};
    if (event.selected) {
      copy.selected = event.selected->index;
      copy.highlight = terminal::highlight_value(event.selected->highlight);
    }
    for (const terminal::SearchHighlight& highlight : event.viewport) {
      copy.viewport.push_back(terminal::highlight_value(highlight));
    }
    std::lock_guard lock(log.mutex);
    log.events.push_back(std::move(copy));
    log.changed.notify_all();
  }

  size_t size() {
    std::lock_guard lock(mutex);
    return events.size();
  }

  // The first event from `from` on that `wanted` accepts, and its position.
  std::optional<std::pair<size_t, RecordedEvent>> wait(size_t from,
                                                       const std::function<bool(const RecordedEvent&)>& wanted) {
    std::unique_lock lock(mutex);
    std::optional<std::pair<size_t, RecordedEvent>> found;
    changed.wait_for(lock, kSearchEventLimit, [&] {
      for (size_t i = from; i < events.size(); ++i) {
        if (wanted(events[i])) {
          found = {i, events[i]};
          return true;
        }
      }
      return false;
    });
    return found;
  }

  std::optional<uint64_t> standing_total() {
    std::lock_guard lock(mutex);
    return standing_total_locked();
  }

  // Whether the last total reported is, or within the limit becomes, `total`.
  bool wait_standing_total(uint64_t total) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kSearchEventLimit, [&] { return standing_total_locked() == total; });
  }

  std::vector<RecordedEvent> since(size_t from) {
    std::lock_guard lock(mutex);
    return {events.begin() + static_cast<std::ptrdiff_t>(std::min(from, events.size())), events.end()};
  }

 private:
  std::optional<uint64_t> standing_total_locked() const {
    auto last = std::find_if(events.rbegin(), events.rend(),
                             [](const RecordedEvent& event) { return event.tag == SearchEventTag::total; });
    if (last == events.rend()) return std::nullopt;
    return last->total;
  }
};

inline auto is_tag(SearchEventTag tag) {
  return [tag](const RecordedEvent& event) { return event.tag == tag; };
}
inline auto is_total(uint64_t total) {
  return [total](const RecordedEvent& event) { return event.tag == SearchEventTag::total && event.total == total; };
}
inline auto is_selected(std::optional<uint64_t> index) {
  return [index](const RecordedEvent& event) {
    return event.tag == SearchEventTag::selected && event.selected == index;
  };
}

struct SearchFixtureTerminal {
  terminal::SearchTerminal t;
  FutexMutex mutex;

  explicit SearchFixtureTerminal(uint16_t cols = 20, uint16_t rows = 5,
                                 std::optional<uint64_t> history_max_bytes = std::nullopt)
      : t(cols, rows, history_max_bytes) {}

  // As the io thread writes and the renderer marks the change.
  template <class F>
  void locked(F&& f) {
    futex_mutex_lock(&mutex);
    f(t);
    t.terminal.flags.search_dirty = 1;
    futex_mutex_unlock(&mutex);
  }
  terminal::ViewportKind viewport_kind() {
    futex_mutex_lock(&mutex);
    terminal::ViewportKind kind = t.list().viewport_kind;
    futex_mutex_unlock(&mutex);
    return kind;
  }
  void feed(std::string_view bytes) {
    locked([&](terminal::SearchTerminal& term) { term.feed(bytes); });
  }

  // The matches of `needle` on the active screen, found by a search of its
  // own run to the end under the mutex: what a settled total comes to.
  uint64_t count_matches(std::string_view needle) {
    futex_mutex_lock(&mutex);
    terminal::ScreenSearch search =
        terminal::screen_search_init(c_allocator(), t.screen(), terminal::bytes_of(needle)).value();
    for (Result<void> step = terminal::screen_search_next(search);
         step || step.error() != Error::SearchComplete; step = terminal::screen_search_next(search)) {
      if (!step) {
        EXPECT_TRUE(terminal::screen_search_feed(search));
      }
    }
    uint64_t count = terminal::screen_search_count(search);
    terminal::screen_search_deinit(search, true);
    futex_mutex_unlock(&mutex);
    return count;
  }

  // Whether the search thread took in the output fed so far (cleared the
  // renderer's mark) within the event limit.
  bool wait_taken_in() {
    const auto deadline = std::chrono::steady_clock::now() + kSearchEventLimit;
    while (true) {
      futex_mutex_lock(&mutex);
      bool dirty = t.terminal.flags.search_dirty;
      futex_mutex_unlock(&mutex);
      if (!dirty) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // "needle" once in the page above the active area and once in the
  // active area of the last page.
  void needle_in_history_and_active() {
    locked([](terminal::SearchTerminal& term) {
      term.feed("needle\r\n");
      term.fill_last_page(10, true);
      term.feed("a needle");
    });
  }
};

}  // namespace plinket::runtime
