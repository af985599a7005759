// The "search" thread of a surface: while a needle is set it keeps one
// screen search per screen of the terminal and a search of the rows in the
// viewport up to date, steps the history in small pieces without the
// terminal mutex, and reports totals, the selected match and the viewport's
// matches through a callback. The surface owns the record; it starts,
// feeds and stops the thread (surface_search.h).
#pragma once

#include <pthread.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/blocking_queue.h"
#include "engine/base/completion.h"
#include "engine/base/error.h"
#include "engine/base/futex.h"
#include "engine/base/loop.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

enum class NeedleKind : uint8_t { inline_bytes = 0, borrowed = 1, allocated = 2 };

// An allocated needle is freed by the thread once handled.
struct SearchNeedle {
  std::array<uint8_t, 255> inline_data{};
  uint8_t inline_len = 0;
  NeedleKind kind = NeedleKind::inline_bytes;
  Allocator allocator;
  const uint8_t* ptr = nullptr;
  size_t len = 0;

  std::span<const uint8_t> bytes() const {
    if (kind == NeedleKind::inline_bytes) return {inline_data.data(), inline_len};
    return {ptr, len};
  }
};

enum class SearchThreadMessageTag : uint8_t { change_needle = 0, select = 1 };

struct SearchThreadMessage {
  union {
    SearchNeedle needle;
    terminal::SearchDirection direction;
  };
  SearchThreadMessageTag tag = SearchThreadMessageTag::select;

  SearchThreadMessage() : needle{} {}
};

using SearchThreadMailbox = BlockingQueue<SearchThreadMessage>;

enum class SearchEventTag : uint8_t { quit = 0, complete = 1, total = 2, selected = 3, viewport = 4 };

struct SelectedMatch {
  uint64_t index = 0;
  terminal::SearchHighlight highlight;
};

// The lists belong to the thread and live only during the callback.
struct SearchEvent {
  uint64_t total = 0;
  std::optional<SelectedMatch> selected;
  std::span<const terminal::SearchHighlight> viewport;
  SearchEventTag tag = SearchEventTag::quit;
};

using SearchEventCallback = void (*)(const SearchEvent& event, void* userdata);

struct ViewportPage {
  terminal::PageNode* node = nullptr;
  uint64_t serial = 0;
  friend bool operator==(const ViewportPage&, const ViewportPage&) = default;
};

struct KeyedScreenSearch {
  std::optional<terminal::ScreenSearch> search;
  terminal::Screen* screen = nullptr;  // compared, never read
  std::optional<uint64_t> identity;
};

// The viewport window's needle is the needle of the whole search.
struct TerminalSearch {
  Allocator allocator;
  terminal::SlidingWindow viewport_window;
  terminal::RecordList<ViewportPage> viewport_pages;
  bool reload_pending = true;
  bool viewport_check = true;
  std::array<KeyedScreenSearch, 2> screens;
  terminal::SearchHighlightList viewport_results;
  terminal::ScreenKey screen_key = terminal::ScreenKey::primary;
  bool viewport_dirty = true;
};

// Its first cell {node, row, column} and last cell, as sent.
struct ReportedSelection {
  uint64_t index = 0;
  terminal::PageNode* first_node = nullptr;
  uint16_t first_row = 0;
  uint16_t first_x = 0;
  terminal::PageNode* last_node = nullptr;
  uint16_t last_row = 0;
  uint16_t last_x = 0;
  friend bool operator==(const ReportedSelection&, const ReportedSelection&) = default;
};

struct SearchThread {
  Allocator allocator;
  SearchThreadMailbox* mailbox = nullptr;
  Loop loop;
  Completion wakeup_wait;
  Completion stop_wait;
  Completion refresh;
  TerminalSearch search;
  bool active = false;
  std::optional<uint64_t> reported_total;
  std::optional<ReportedSelection> reported_selection;
  std::optional<terminal::ScreenKey> reported_key;
  bool complete_reported = false;
  // A move asked for while the search had found nothing yet; made once it
  // completes, so an early Enter still reaches the first match.
  std::optional<terminal::SearchDirection> pending_select;
  FutexMutex* mutex = nullptr;
  terminal::Terminal* terminal = nullptr;
  SearchEventCallback callback = nullptr;
  void* userdata = nullptr;
  Async wakeup;
  Async stop;
  bool running = false;
  pthread_t thread{};
};

inline constexpr size_t kSearchThreadStackSize = 16u << 20;
inline constexpr size_t kSearchThreadGuardSize = 16u << 10;
inline constexpr int64_t kSearchRefreshNs = 24'000'000;

// Allocates the record and its mailbox and makes the loop and both wake-ups.
// OutOfMemory, or the loop's or an Async's error.
Result<SearchThread*> search_thread_init(const Allocator& allocator, FutexMutex* mutex,
                                         terminal::Terminal* terminal, SearchEventCallback callback,
                                         void* userdata);

// Starts search_thread_main: SystemResources when the system is out of
// threads, Unexpected for other refusals.
Result<void> search_thread_spawn(SearchThread* thread);

// Waits for a free slot; the caller notifies the wake-up afterwards.
void search_thread_push(SearchThread* thread, const SearchThreadMessage& message);

// Notifies the stop, joins the thread and runs deinit.
void search_thread_stop(SearchThread* thread);

// Frees the record; with a search active, its pins are untracked under the
// terminal mutex.
void search_thread_deinit(SearchThread* thread);

void* search_thread_main(void* thread);

CallbackAction search_thread_drain_mailbox(void* userdata, Loop* loop, Completion* completion,
                                           CompletionResult result);
CallbackAction search_thread_refresh_callback(void* userdata, Loop* loop, Completion* completion,
                                              CompletionResult result);
CallbackAction search_thread_stop_callback(void* userdata, Loop* loop, Completion* completion,
                                           CompletionResult result);

// With the terminal mutex held: brings the search up to date with the
// terminal, reloading the active area when `reload`.
void search_thread_search_screens(TerminalSearch& search, terminal::Terminal& terminal, bool reload);

// A search for `needle`, no screen searches yet. OutOfMemory.
Result<TerminalSearch> search_screens_init(const Allocator& allocator, std::span<const uint8_t> needle);

// With a terminal (and its mutex held), pins of the screen searches whose
// screens it still has are untracked.
void search_screens_deinit(TerminalSearch& search, terminal::Terminal* terminal);

// Whether a chunk of the highlight shares rows with the viewport's; with
// the terminal mutex held.
bool search_viewport_shows(const terminal::PageList& list, const terminal::SearchHighlight& highlight);

// The terminal mutex as the search thread takes it: one try, then a wait.
inline void search_thread_lock(FutexMutex* mutex) {
  if (!futex_mutex_try_lock(mutex)) futex_mutex_lock(mutex);
}

}  // namespace plinket::runtime
