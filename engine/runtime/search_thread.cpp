// The search thread's life and its loop: passes that report what changed
// and step the screen searches while they have work, the mailbox, the
// refresh timer that follows the terminal's changes, and the stop.
#include "engine/runtime/search_thread.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>

#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::runtime {

using terminal::ScreenSearch;
using terminal::SearchHighlight;

namespace {

constexpr std::string_view kScope = "search_thread";

// Calls back on the search thread before going on. No caller holds the terminal mutex at this
// point; keep it so, or a callback that takes the mutex would deadlock.
void emit(SearchThread& thread, const SearchEvent& event) {
  if (thread.callback != nullptr) thread.callback(event, thread.userdata);
}

void emit_tag(SearchThread& thread, SearchEventTag tag, uint64_t total = 0) {
  emit(thread, SearchEvent{.total = total, .tag = tag});
}

// Goes by the key saved at the last update, not the terminal's current one, so it needs no mutex.
// It gives nullptr when that screen's search could not be built. The pointer is good until the
// next update or needle change.
ScreenSearch* active_screen_search(SearchThread& thread) {
  auto& keyed = thread.search.screens[static_cast<size_t>(thread.search.screen_key)];
  return keyed.search ? &*keyed.search : nullptr;
}

// The loop works on the completion inside the record, so the record must outlive the loop. The
// timer fires once, 24 ms from the loop's current time; the callback moves the time on and rearms
// it.
void arm_refresh(SearchThread& thread) {
  thread.refresh = Completion{
      .op = {.tag = OperationTag::timer, .timer = {.next = timespec_add_ns(thread.loop.now, kSearchRefreshNs)}},
      .userdata = &thread,
      .callback = search_thread_refresh_callback};
  loop_add(&thread.loop, &thread.refresh);
}

void update_locked(SearchThread& thread) {
  search_thread_lock(thread.mutex);
  // The flag is read and cleared under the same lock as the reload it asks for. A change made
  // after the unlock sets it again and is picked up by the next update.
  bool dirty = thread.terminal->flags.search_dirty;
  thread.terminal->flags.search_dirty = 0;
  search_thread_search_screens(thread.search, *thread.terminal, dirty);
  futex_mutex_unlock(thread.mutex);
}

void drop_search(SearchThread& thread) {
  // The mutex is needed because untracking pins touches the terminal's screens.
  search_thread_lock(thread.mutex);
  search_screens_deinit(thread.search, thread.terminal);
  futex_mutex_unlock(thread.mutex);
  // A fresh record, with active false, keeps search_thread_deinit from releasing the old search a
  // second time. A pending move belonged to the old needle and goes with it.
  thread.search = TerminalSearch{};
  thread.active = false;
  thread.pending_select.reset();
}

// Copies positions instead of keeping the highlight, so a later comparison reads no highlight
// memory. end_row is exclusive: a last chunk with rows 3 to 5 gives last_row 4.
ReportedSelection reported_of(uint64_t index, const SearchHighlight& highlight) {
  return ReportedSelection{.index = index,
                           .first_node = highlight.first().node,
                           .first_row = highlight.first().start_row,
                           .first_x = highlight.top_x,
                           .last_node = highlight.last().node,
                           .last_row = static_cast<uint16_t>(highlight.last().end_row - 1),
                           .last_x = highlight.bottom_x};
}

// Takes matches from the window until it has none left and keeps copies in viewport_results. These
// copies back the span given to the callback and are freed at the next viewport report. An empty
// list is reported too.
void report_viewport(SearchThread& thread) {
  TerminalSearch& search = thread.search;
  search.viewport_dirty = false;
  terminal::search_highlight_list_free(search.viewport_results, search.allocator);
  while (std::optional<SearchHighlight> match = terminal::sliding_window_next(search.viewport_window)) {
    if (auto kept = terminal::search_highlight_list_append_copy(search.viewport_results, search.allocator, *match);
        !kept) {
      log_warn(kScope, "error collecting viewport matches err={}", kept.error());
      terminal::search_highlight_list_free(search.viewport_results, search.allocator);
      // An empty window and a page count of 0 make the next update see changed pages, rebuild the
      // window and set viewport_dirty again, so the report is retried then.
      terminal::sliding_window_clear(search.viewport_window);
      search.viewport_pages.count = 0;
      return;
    }
  }
  emit(thread, SearchEvent{.viewport = search.viewport_results.span(), .tag = SearchEventTag::viewport});
}

void report_selection(SearchThread& thread, const ScreenSearch& screen) {
  // A selection whose index is not below the current count can't be looked up; nothing is sent for
  // it, and the last report stands.
  if (screen.selection && screen.selection->index < terminal::screen_search_count(screen)) {
    uint64_t index = screen.selection->index;
    const SearchHighlight& highlight = terminal::screen_search_result(screen, index);
    ReportedSelection now = reported_of(index, highlight);
    // Both the index and the position are compared, so the match is sent again when newer matches
    // shift its index even though it has not moved.
    if (thread.reported_selection == now) return;
    thread.reported_selection = now;
    emit(thread, SearchEvent{.selected = SelectedMatch{index, highlight}, .tag = SearchEventTag::selected});
    return;
  }
  // The selection is gone: one event without a match says so. Nothing is sent if none had been
  // reported.
  if (!screen.selection && thread.reported_selection) {
    thread.reported_selection.reset();
    emit_tag(thread, SearchEventTag::selected);
  }
}

// A screen without a search counts as complete, so a record with no screen searches is complete as
// well.
bool all_complete(const TerminalSearch& search) {
  return std::all_of(search.screens.begin(), search.screens.end(), [](const KeyedScreenSearch& keyed) {
    return !keyed.search || keyed.search->state == terminal::ScreenSearchState::complete;
  });
}

void report(SearchThread& thread) {
  ScreenSearch* screen = active_screen_search(thread);
  if (screen == nullptr) return;
  // After a switch of screens the old values mean nothing, so they are forgotten and the new
  // screen's total is sent even if it is the same number. An empty reported_key differs from both
  // keys, which covers the first report.
  if (thread.reported_key != thread.search.screen_key) {
    thread.reported_key = thread.search.screen_key;
    thread.reported_total.reset();
    thread.reported_selection.reset();
  }
  uint64_t total = terminal::screen_search_count(*screen);
  // An empty optional differs from any number, so a first total of 0 is sent too.
  if (thread.reported_total != total) {
    thread.reported_total = total;
    emit_tag(thread, SearchEventTag::total, total);
  }
  if (thread.search.viewport_dirty) report_viewport(thread);
  report_selection(thread, *screen);
  // Sent once per needle: change_needle is what clears complete_reported.
  if (!thread.complete_reported && all_complete(thread.search)) {
    thread.complete_reported = true;
    emit_tag(thread, SearchEventTag::complete);
  }
}

// One step of every screen search; whether any ran.
bool step(SearchThread& thread) {
  if (all_complete(thread.search)) return false;
  bool any_ok = false;
  bool feed = false;
  for (size_t key = 0; key < thread.search.screens.size(); ++key) {
    std::optional<ScreenSearch>& screen = thread.search.screens[key].search;
    if (!screen) continue;
    // Runs without the terminal mutex, on what the search took in at its last feed or reload.
    Result<void> stepped = terminal::screen_search_next(*screen);
    if (stepped) {
      any_ok = true;
    } else if (stepped.error() == Error::FeedRequired) {
      feed = true;
    } else if (stepped.error() == Error::OutOfMemory) {
      log_warn("search_terminal", "error ticking screen search key={}", key == 0 ? "primary" : "alternate");
    }
  }
  // The mutex is taken only when no search could move on. If the primary steps while the alternate
  // asks for a feed, the feed waits for a later pass or the refresh timer.
  if (!any_ok && feed) update_locked(thread);
  // True after a feed as well, so run polls the loop without blocking and steps again at once.
  return true;
}

bool same_needle(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // Folds ASCII letters only: 'N' is 78, plus 32 gives 110, 'n'. Other bytes, including those of
  // UTF-8 sequences, must match exactly. Needles of different lengths are unequal.
  auto fold = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](uint8_t x, uint8_t y) { return fold(x) == fold(y); });
}

Result<void> change_needle(SearchThread& thread, std::span<const uint8_t> needle) {
  // A needle that differs only in ASCII case keeps the running search, with its progress and
  // selection.
  if (thread.active && same_needle(needle, thread.search.viewport_window.needle_bytes())) return {};
  if (thread.active) {
    drop_search(thread);
    // The three events bring the receiver back to no total, no selection and no viewport matches.
    // They follow drop_search, so none of them refers to the old lists.
    emit_tag(thread, SearchEventTag::total, 0);
    emit_tag(thread, SearchEventTag::selected);
    emit(thread, SearchEvent{.tag = SearchEventTag::viewport});
  }
  // An empty needle just ends the search; active stays false until another needle arrives.
  if (needle.empty()) return {};
  Result<TerminalSearch> search = search_screens_init(thread.allocator, needle);
  // By now the old search is gone, so after a failure the thread has none.
  if (!search) return fail(search.error());
  thread.search = std::move(*search);
  thread.active = true;
  // Clearing what was reported makes the first pass send the new values even where they equal the
  // old needle's.
  thread.reported_total.reset();
  thread.reported_selection.reset();
  thread.reported_key.reset();
  thread.complete_reported = false;
  // Builds the screen searches and the viewport window, which search_screens_init leaves empty.
  update_locked(thread);
  return {};
}

// The caller holds the terminal mutex throughout, since this both reads the terminal's pages and
// may scroll them.
Result<void> select_locked(SearchThread& thread, terminal::SearchDirection direction) {
  // Brings the searches in line with the terminal's screens before a match is chosen. No reload is
  // asked for and the dirty flag is left alone, so the next update_locked still does that reload.
  search_thread_search_screens(thread.search, *thread.terminal, false);
  ScreenSearch* screen = active_screen_search(thread);
  if (screen == nullptr) return {};
  Result<bool> selected = terminal::screen_search_select(*screen, direction);
  if (!selected) return fail(selected.error());
  // A move before the search reached any match (it may have started over
  // after a resize) is made once the search completes.
  thread.pending_select.reset();
  // A newer move replaces a waiting one. If the search is complete and still has no selection, the
  // move is dropped, as there is nothing to reach.
  if (!screen->selection && screen->state != terminal::ScreenSearchState::complete) thread.pending_select = direction;
  if (!*selected || !screen->selection) return {};
  terminal::Screen* shown = thread.terminal->active;
  // Scrolling makes sense only if the screen shown is the one that was searched.
  if (shown == screen->screen) {
    const SearchHighlight& highlight = terminal::screen_search_result(*screen, screen->selection->index);
    // The viewport stays put when any row of the match is already in view.
    if (!search_viewport_shows(shown->pages, highlight)) {
      // The tracked pin, not the chunk's node: the pin is the list's own.
      terminal::page_list_scroll(shown->pages, {.kind = terminal::ScrollKind::pin, .pin = *screen->selection->top_left});
    }
  }
  // Makes the next report send the selection even if it is unchanged: with a single match, a
  // further move can land on index 0 again.
  thread.reported_selection.reset();
  return {};
}

void select_pending(SearchThread& thread) {
  // Copied first, because select_locked resets pending_select and may set it anew.
  const terminal::SearchDirection direction = *thread.pending_select;
  search_thread_lock(thread.mutex);
  Result<void> done = select_locked(thread, direction);
  futex_mutex_unlock(thread.mutex);
  if (done) return;
  // select_locked can fail before it clears the move; left in place, it would be tried again on
  // each idle pass.
  thread.pending_select.reset();
  log_warn(kScope, "error selecting a match err={}", done.error());
}

void handle(SearchThread& thread, SearchThreadMessage& message) {
  Result<void> done;
  // The tag says which member of the union is valid, so the needle is read only in this branch. A
  // select without a running search is ignored.
  if (message.tag == SearchThreadMessageTag::change_needle) {
    done = change_needle(thread, message.needle.bytes());
    SearchNeedle& needle = message.needle;
    // Freed whether or not the change worked, and only after change_needle has read the bytes.
    if (needle.kind == NeedleKind::allocated) needle.allocator.free(const_cast<uint8_t*>(needle.ptr), needle.len, 1);
  } else if (thread.active) {
    search_thread_lock(thread.mutex);
    done = select_locked(thread, message.direction);
    futex_mutex_unlock(thread.mutex);
  }
  if (!done) log_warn(kScope, "error draining mailbox err={}", done.error());
}

void discard_messages(SearchThread& thread) {
  // Takes messages out without acting on them, just to free allocated needles. run does this when
  // its loop stops; search_thread_deinit repeats it for messages pushed later or to a thread that
  // was not started.
  while (std::optional<SearchThreadMessage> message = mailbox_pop(thread.mailbox)) {
    SearchNeedle& needle = message->needle;
    // The tag is tested before kind, as a select message holds a direction in the same storage.
    if (message->tag == SearchThreadMessageTag::change_needle && needle.kind == NeedleKind::allocated) {
      needle.allocator.free(const_cast<uint8_t*>(needle.ptr), needle.len, 1);
    }
  }
}

void run(SearchThread& thread) {
  thread.wakeup_wait = Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&thread.wakeup)}},
                                  .userdata = &thread,
                                  .callback = search_thread_drain_mailbox};
  thread.stop_wait = Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&thread.stop)}},
                                .userdata = &thread,
                                .callback = search_thread_stop_callback};
  loop_add(&thread.loop, &thread.wakeup_wait);
  loop_add(&thread.loop, &thread.stop_wait);
  thread.running = true;
  // The thread wakes itself so that its first pass handles messages pushed before it was waiting.
  if (auto woken = async_notify(&thread.wakeup); !woken) {
    log_warn(kScope, "search thread err={}", woken.error());
    return;
  }
  arm_refresh(thread);
  while (!thread.loop.flags.stopped) {
    bool stepped = false;
    if (thread.active) {
      // Reports first, so results of the last step and of the callbacks go out before more work is
      // done.
      report(thread);
      stepped = step(thread);
      // step returns false only when the searches are complete, which is the moment a waiting move
      // can be decided.
      if (!stepped && thread.pending_select) select_pending(thread);
    }
    // While there is work the loop is only polled, so messages and the stop are handled between
    // steps. Otherwise it waits for an event; the refresh timer ends that wait after about 24 ms
    // at most.
    if (auto ran = loop_run_once(&thread.loop, stepped ? 0 : 1); !ran) {
      emit_tag(thread, SearchEventTag::quit);
      log_warn(kScope, "search thread err={}", ran.error());
      return;
    }
  }
  discard_messages(thread);
  emit_tag(thread, SearchEventTag::quit);
}

}  // namespace

Result<SearchThread*> search_thread_init(const Allocator& allocator, FutexMutex* mutex, terminal::Terminal* terminal,
                                         SearchEventCallback callback, void* userdata) {
  auto* thread = allocator.create<SearchThread>();
  if (thread == nullptr) return fail(Error::OutOfMemory);
  thread->allocator = allocator;
  thread->mutex = mutex;
  thread->terminal = terminal;
  thread->callback = callback;
  thread->userdata = userdata;
  thread->mailbox = allocator.create<SearchThreadMailbox>();
  // The mailbox, the loop, the wake-up and the stop are made in this order. A stage that fails
  // undoes the loop and wake-up made before it, so the failure path at the end has just the memory
  // to give back.
  Result<void> made = thread->mailbox != nullptr ? loop_init(&thread->loop) : fail(Error::OutOfMemory);
  if (made) {
    made = async_init(&thread->wakeup);
    if (!made) loop_deinit(&thread->loop);
  }
  if (made) {
    made = async_init(&thread->stop);
    if (!made) {
      async_deinit(&thread->wakeup);
      loop_deinit(&thread->loop);
    }
  }
  if (!made) {
    allocator.destroy(thread->mailbox);
    allocator.destroy(thread);
    return fail(made.error());
  }
  return thread;
}

Result<void> search_thread_spawn(SearchThread* thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fail(Error::SystemResources);
  int err = pthread_attr_setstacksize(&attr, kSearchThreadStackSize);
  if (err == 0) err = pthread_attr_setguardsize(&attr, kSearchThreadGuardSize);
  if (err == 0) err = pthread_create(&thread->thread, &attr, search_thread_main, thread);
  pthread_attr_destroy(&attr);
  if (err == 0) return {};
  // pthread calls return the error code instead of setting errno; EAGAIN from pthread_create means
  // that the system lacks the resources or has hit its thread limit.
  return fail(err == EAGAIN ? Error::SystemResources : Error::Unexpected);
}

void search_thread_push(SearchThread* thread, const SearchThreadMessage& message) {
  // A forever push gives up on a spurious wake-up: try again.
  while (blocking_queue_push(thread->mailbox, message, kPushForever) == 0) {
  }
}

void search_thread_stop(SearchThread* thread) {
  if (auto notified = async_notify(&thread->stop); !notified) {
    log_error("surface", "error notifying search thread to stop, may stall err={}", notified.error());
  }
  // The thread uses the record until it returns, so the join must come before deinit. Afterwards
  // the caller's pointer is dead.
  pthread_join(thread->thread, nullptr);
  search_thread_deinit(thread);
}

// The thread must have been joined or not have been started, since the loop and the mailbox are
// taken apart here without any locking.
void search_thread_deinit(SearchThread* thread) {
  async_deinit(&thread->stop);
  async_deinit(&thread->wakeup);
  loop_deinit(&thread->loop);
  discard_messages(*thread);
  if (thread->active) {
    search_thread_lock(thread->mutex);
    search_screens_deinit(thread->search, thread->terminal);
    futex_mutex_unlock(thread->mutex);
  }
  // The allocator lives in the record it is about to free, so a copy is used.
  Allocator allocator = thread->allocator;
  allocator.destroy(thread->mailbox);
  allocator.destroy(thread);
}

void* search_thread_main(void* arg) {
  auto& thread = *static_cast<SearchThread*>(arg);
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "search");
  run(thread);
  thread.running = false;
  signal_stack_remove(signal_stack);
  return nullptr;
}

// Loop callbacks run on the search thread. The loop is only marked as stopped here; run sees this
// at its next check, then discards the remaining messages and sends quit.
CallbackAction search_thread_stop_callback(void* userdata, Loop* loop, Completion*, CompletionResult) {
  auto& thread = *static_cast<SearchThread*>(userdata);
  async_eventfd_drain(&thread.stop);
  loop_stop(loop);
  return CallbackAction::disarm;
}

CallbackAction search_thread_refresh_callback(void* userdata, Loop*, Completion*, CompletionResult) {
  if (userdata == nullptr) {
    log_warn(kScope, "refresh callback fired without data set");
    return CallbackAction::disarm;
  }
  auto& thread = *static_cast<SearchThread*>(userdata);
  if (thread.active) update_locked(thread);
  if (!thread.running) return CallbackAction::disarm;
  // Counted from the current time and not from the last deadline, so a slow pass delays the next
  // refresh and doesn't cause a burst of them.
  thread.refresh.op.timer.next = timespec_add_ns(thread.loop.now, kSearchRefreshNs);
  return CallbackAction::rearm;
}

// Several notifications can merge into one eventfd reading, so a wake-up empties the whole mailbox
// and does not take just one message.
CallbackAction search_thread_drain_mailbox(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto& thread = *static_cast<SearchThread*>(userdata);
  if (!result.value) {
    log_warn(kScope, "error in wakeup err={}", result.value.error());
    // Rearmed after an error too; disarmed, the thread would stop hearing about new messages.
    return CallbackAction::rearm;
  }
  while (std::optional<SearchThreadMessage> message = mailbox_pop(thread.mailbox)) handle(thread, *message);
  return CallbackAction::rearm;
}

}  // namespace plinket::runtime
