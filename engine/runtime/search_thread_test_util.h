// The search tests' stand-in surface: a terminal fed under its mutex (the
// renderer's search-dirty flag set with each feed), the thread's events
// recorded as values, and waits for events bounded by a generous limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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

  std::vector<RecordedEvent> since(size_t from) {
    std::lock_guard lock(mutex);
    return {events.begin() + static_cast<std::ptrdiff_t>(std::min(from, events.size())), events.end()};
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
