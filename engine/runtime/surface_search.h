// A surface's side of the scrollback search: the binding actions search,
// navigate_search and end_search drive its search thread, and the thread's
// reports come back through surface_search_callback as highlights for the
// renderer and as counts and the selected index for the host.
#pragma once

#include <atomic>
#include <span>

#include "engine/base/async.h"
#include "engine/base/futex.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/search_thread.h"

namespace plinket::runtime {

// What a surface keeps for its search. `stopping` is set before the stop
// is signalled: from then on a report that finds a mailbox full is
// dropped, since the app mailbox's reader is the thread that joins.
struct SurfaceSearch {
  Allocator allocator;
  FutexMutex* mutex = nullptr;
  terminal::Terminal* terminal = nullptr;
  SurfaceMailboxRoute app;
  RendererMailbox* renderer = nullptr;
  Async* renderer_wakeup = nullptr;
  SearchThread* thread = nullptr;
  bool search_active = false;
  std::atomic<bool> stopping{false};
};

// A non-empty text starts the thread or changes its needle; an empty one
// stops it. The spawn's or init's error, with nothing left running.
Result<void> surface_search(SurfaceSearch& surface, std::span<const uint8_t> text);

void surface_navigate_search(SurfaceSearch& surface, terminal::SearchDirection direction);

// Also what closing the surface does.
void surface_end_search(SurfaceSearch& surface);

// On the search thread; `userdata` is the SurfaceSearch.
void surface_search_callback(const SearchEvent& event, void* userdata);

}  // namespace plinket::runtime
