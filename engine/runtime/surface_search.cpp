/*
 * Drives a search thread from the surface and forwards its reports to two mailboxes. Text and
 * navigation become messages that are queued first and then announced with a wakeup; the thread is
 * started by the first non-empty text and reused until the search ends. In the other direction
 * surface_search_callback runs on the search thread, sending highlights to the renderer and
 * numbers to the app. The atomic stopping flag links both sides, ending retries on a full mailbox
 * during shutdown.
 */
#include "engine/runtime/surface_search.h"

#include <algorithm>

#include "engine/base/log.h"

namespace plinket::runtime {

namespace {

constexpr std::string_view kScope = "surface";

void notify(SurfaceSearch& surface) {
  if (auto woken = async_notify(&surface.thread->wakeup); !woken) {
    log_warn(kScope, "error in search callback err={}", woken.error());
  }
}

Result<SearchThreadMessage> needle_message(const Allocator& allocator, std::span<const uint8_t> text) {
  SearchThreadMessage message;
  message.tag = SearchThreadMessageTag::change_needle;
  SearchNeedle& needle = message.needle;
  // The inline length is a uint8_t, so 255 bytes is the longest text stored in the message itself;
  // 256 bytes already takes the allocated path.
  if (text.size() < 256) {
    std::copy(text.begin(), text.end(), needle.inline_data.begin());
    needle.inline_len = static_cast<uint8_t>(text.size());
    return message;
  }
  std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(text.size());
  if (copy.empty()) return fail(Error::OutOfMemory);
  std::copy(text.begin(), text.end(), copy.begin());
  // From here the message carries the copy, its length and the allocator that made it. It must
  // either be pushed to the thread or be freed by whoever gives it up.
  needle.kind = NeedleKind::allocated;
  needle.allocator = allocator;
  needle.ptr = copy.data();
  needle.len = copy.size();
  return message;
}

Result<void> start_thread(SurfaceSearch& surface) {
  Result<SearchThread*> thread = search_thread_init(surface.allocator, surface.mutex, surface.terminal,
                                                    surface_search_callback, &surface);
  if (!thread) return fail(thread.error());
  // The surface's thread pointer is set only after the spawn succeeds, so a failure releases the
  // thread object here and leaves the search looking unstarted.
  if (auto spawned = search_thread_spawn(*thread); !spawned) {
    search_thread_deinit(*thread);
    return spawned;
  }
  // surface_end_search leaves this true; without the reset, a restarted search would drop a report
  // at the first full mailbox.
  surface.stopping.store(false);
  surface.thread = *thread;
  surface.search_active = true;
  return {};
}

// Retries 10 ms pushes until one lands, the surface closes, or (once the
// search stops and nobody may drain the queue) the first one times out.
template <class Push>
bool push_retried(SurfaceSearch& surface, Push push) {
  while (!surface_mailbox_closing(surface.app)) {
    // A push returning 0 did not land. The stopping flag is read after the attempt, so a report
    // still gets one try during shutdown, unless the surface is closing.
    if (push() != 0) return true;
    if (surface.stopping.load()) {
      log_warn(kScope, "search report dropped: mailbox full while the search stops");
      return false;
    }
  }
  return false;
}

void push_app(SurfaceSearch& surface, const SurfaceMessage& message) {
  push_retried(surface, [&] { return app_mailbox_push_surface_message(surface.app, message, kPushTimed10ms); });
}

// The renderer's mailbox takes over the arena; one not queued is freed.
void push_renderer(SurfaceSearch& surface, RendererMessageTag tag, SearchMatches matches) {
  RendererMessage message;
  message.tag = tag;
  message.matches = matches;
  if (!push_retried(surface, [&] { return renderer_mailbox_push(surface.renderer, message, kPushTimed10ms); })) {
    search_matches_free(matches);
  }
}

void push_highlights(SurfaceSearch& surface, RendererMessageTag tag,
                     std::span<const terminal::SearchHighlight> highlights) {
  Result<SearchMatches> copy = search_matches_copy(surface.allocator, highlights);
  // A failed copy is logged and nothing is pushed; a successful one passes its arena to
  // push_renderer.
  if (!copy) {
    log_warn(kScope, "error in search callback err={}", copy.error());
    return;
  }
  push_renderer(surface, tag, *copy);
}

void wake_renderer(SurfaceSearch& surface) {
  // The wakeup is optional: without one, messages simply wait in the renderer's mailbox.
  if (surface.renderer_wakeup == nullptr) return;
  if (auto woken = async_notify(surface.renderer_wakeup); !woken) {
    log_warn(kScope, "error in search callback err={}", woken.error());
  }
}

}  // namespace

Result<void> surface_search(SurfaceSearch& surface, std::span<const uint8_t> text) {
  if (text.empty()) {
    surface_end_search(surface);
    return {};
  }
  // Built before the thread is started, so running out of memory for a long text does not leave a
  // new thread without a needle.
  Result<SearchThreadMessage> message = needle_message(surface.allocator, text);
  if (!message) return fail(message.error());
  if (surface.thread == nullptr) {
    if (auto started = start_thread(surface); !started) {
      // The message was never queued, so its allocated copy is still owned here; an inline needle
      // has nothing to free.
      if (message->needle.kind == NeedleKind::allocated)
        surface.allocator.free(const_cast<uint8_t*>(message->needle.ptr), message->needle.len, 1);
      return started;
    }
  }
  search_thread_push(surface.thread, *message);
  notify(surface);
  return {};
}

void surface_navigate_search(SurfaceSearch& surface, terminal::SearchDirection direction) {
  if (surface.thread == nullptr) return;
  SearchThreadMessage message;
  message.tag = SearchThreadMessageTag::select;
  message.direction = direction;
  search_thread_push(surface.thread, message);
  notify(surface);
}

void surface_end_search(SurfaceSearch& surface) {
  if (surface.thread == nullptr) return;
  // Must precede the stop, which waits for the thread: a callback facing a full app mailbox would
  // otherwise retry while the thread that drains it is blocked here.
  surface.stopping.store(true);
  search_thread_stop(surface.thread);
  surface.thread = nullptr;
  surface.search_active = false;
}

void surface_search_callback(const SearchEvent& event, void* userdata) {
  auto& surface = *static_cast<SurfaceSearch*>(userdata);
  switch (event.tag) {
    case SearchEventTag::quit:
      // Empty matches and absent values erase what earlier reports left, so the renderer keeps no
      // highlights and the host no counts.
      push_renderer(surface, RendererMessageTag::search_selected_match, SearchMatches{});
      push_renderer(surface, RendererMessageTag::search_viewport_matches, SearchMatches{});
      wake_renderer(surface);
      push_app(surface, surface_message_search(SurfaceMessageTag::search_total, std::nullopt));
      push_app(surface, surface_message_search(SurfaceMessageTag::search_selected, std::nullopt));
      break;
    case SearchEventTag::complete:
      break;
    case SearchEventTag::total:
      push_app(surface, surface_message_search(SurfaceMessageTag::search_total, event.total));
      break;
    case SearchEventTag::selected:
      // A selection sends one highlight to the renderer and its index to the app. Index 0 is a
      // real match; no selection is sent as nullopt.
      if (event.selected) {
        push_highlights(surface, RendererMessageTag::search_selected_match,
                        std::span(&event.selected->highlight, 1));
        push_app(surface, surface_message_search(SurfaceMessageTag::search_selected, event.selected->index));
      } else {
        push_renderer(surface, RendererMessageTag::search_selected_match, SearchMatches{});
        push_app(surface, surface_message_search(SurfaceMessageTag::search_selected, std::nullopt));
      }
      wake_renderer(surface);
      break;
    case SearchEventTag::viewport:
      push_highlights(surface, RendererMessageTag::search_viewport_matches, event.viewport);
      wake_renderer(surface);
      break;
  }
}

}  // namespace plinket::runtime
