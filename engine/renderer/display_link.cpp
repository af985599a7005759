/*
 * Decides whether a renderer's display link should run and has the main thread carry that out.
 * display_link_sync and display_link_stop_request write the wish into the record's atomic state
 * and queue a task; display_link_apply_main reads the newest state and sets the display, starts or
 * stops the link. The link's callback touches none of this and only wakes the draw-now handle. The
 * record can outlive its slot, because a task still queued at teardown holds a pointer to it.
 */
#include "engine/renderer/display_link.h"

#include "engine/base/log.h"
#include "engine/renderer/frame_draw.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kGenericScope = "generic_renderer";
constexpr std::string_view kScope = "display_link";

// At most one task is pending. Callers change the state first and the task clears the flag before
// reading it, so a change is either seen by the pending task or queues a new one.
void queue_apply(DisplayLink& record) {
  if (record.queued.exchange(true)) return;
  record.backend->dispatch_main(record.backend->ctx, display_link_apply_main, &record);
}

Result<DisplayLink*> create(const DisplayLinkBackend& backend, const Allocator& allocator, Async* draw_now) {
  void* link = backend.create(backend.ctx);
  if (link == nullptr) return fail(Error::CreationFailed);
  if (backend.set_output(backend.ctx, link, display_link_output_callback, draw_now) != 0) {
    backend.release(backend.ctx, link);
    return fail(Error::InvalidOperation);
  }
  DisplayLink* record = allocator.create<DisplayLink>();
  if (record == nullptr) {
    backend.release(backend.ctx, link);
    return fail(Error::OutOfMemory);
  }
  record->allocator = allocator;
  // Only the address is kept, so the backend must outlive the record.
  record->backend = &backend;
  record->link = link;
  return record;
}

void log_stop_error() { log_warn(kScope, "error stopping display link err={}", Error::InvalidOperation); }

}  // namespace

bool display_link_wanted(const Renderer& renderer) {
  if (!renderer.visible.load(std::memory_order_acquire)) return false;
  // A change after a quiet interval is drawn at once and needs no link:
  // starting one runs a frame of the window's clock, after which the
  // toolkit paints nothing for an interval, the change's own frame included.
  if (renderer.marks.cells_rebuilt || renderer.marks.images_changed)
    return renderer_frame_recent(renderer, renderer_uptime_ns());
  if (frame_custom_animation_active(renderer)) return true;
  // A deadline counts only once the animation clock has started.
  return renderer.animation_deadline.has_value() && renderer.animation_clock_start.has_value();
}

void display_link_sync(DisplayLinkSlot& slot, Renderer& renderer, std::optional<uint32_t> display_id,
                       Async* draw_now) {
  if (slot.backend == nullptr) return;
  if (slot.record == nullptr) {
    if (!renderer.config->window_vsync || draw_now == nullptr) return;
    auto made = create(*slot.backend, renderer.allocator, draw_now);
    if (!made) {
      log_warn(kGenericScope, "error creating display link; using fallback rendering err={}", made.error());
      return;
    }
    slot.record = *made;
    log_info(kGenericScope, "created display link");
  }
  DisplayLink& record = *slot.record;
  if (display_id && *display_id != 0) {
    // Replaces the upper half and keeps the run bit: display 5 on a running link gives (5 << 32) |
    // 1. A failed exchange reloads state, so the next try builds on the other thread's value.
    uint64_t state = record.state.load();
    while (!record.state.compare_exchange_weak(state, (uint64_t(*display_id) << 32) | (state & kDisplayLinkRun))) {
    }
    queue_apply(record);
  }
  // The marks and deadlines are the frame draw's, which another thread may
  // be running.
  bool run = false;
  renderer_with_draw_mutex(renderer, [&] { run = display_link_wanted(renderer); });
  uint64_t state = record.state.load();
  // Changes bit 0 alone, so a display id stored in the meantime survives.
  while (!record.state.compare_exchange_weak(state, (state & ~kDisplayLinkRun) | (run ? kDisplayLinkRun : 0))) {
  }
  // The link already does what is wanted, so the main thread is left alone.
  if (run == record.backend->is_running(record.backend->ctx, record.link)) return;
  queue_apply(record);
}

void display_link_apply_main(void* arg) {
  auto& record = *static_cast<DisplayLink*>(arg);
  // Must come before the state is read; cleared afterwards, a change made in between would find
  // the flag set and queue nothing.
  record.queued.store(false);
  const DisplayLinkBackend& backend = *record.backend;
  // The link has already been released, so only the record is left to free. The allocator is
  // copied out because it lives inside the memory being freed.
  if (record.destroyed) {
    Allocator allocator = record.allocator;
    allocator.destroy(&record);
    return;
  }
  const uint64_t state = record.state.load();
  const auto display_id = static_cast<uint32_t>(state >> 32);
  // Id 0 means no display was ever asked for. The id is noted before the call, so a display that
  // fails is logged once and not tried again on every task.
  if (display_id != 0 && display_id != record.applied_display_id) {
    record.applied_display_id = display_id;
    log_info(kScope, "updating display link display id={}", display_id);
    if (backend.set_display(backend.ctx, record.link, display_id) != 0) {
      log_warn(kScope, "error setting display link display id err={}", Error::InvalidOperation);
    }
  }
  const bool running = backend.is_running(backend.ctx, record.link);
  if ((state & kDisplayLinkRun) != 0 && !running) {
    backend.start(backend.ctx, record.link);
  } else if ((state & kDisplayLinkRun) == 0 && running) {
    if (backend.stop(backend.ctx, record.link) != 0) log_stop_error();
  }
}

void display_link_output_callback(void* draw_now) {
  if (draw_now == nullptr) return;
  if (Result<void> notified = async_notify(static_cast<Async*>(draw_now)); !notified) {
    log_error(kGenericScope, "error notifying draw_now err={}", notified.error());
  }
}

bool display_link_running(const DisplayLinkSlot& slot) {
  if (slot.record == nullptr) return false;
  return slot.backend->is_running(slot.backend->ctx, slot.record->link);
}

// Only clears the bit and leaves the stop to the main-thread task; the record stays in its slot
// until display_link_destroy.
void display_link_stop_request(DisplayLinkSlot& slot) {
  if (slot.record == nullptr) return;
  DisplayLink& record = *slot.record;
  record.state.fetch_and(~kDisplayLinkRun);
  if (record.backend->is_running(record.backend->ctx, record.link)) queue_apply(record);
}

void display_link_destroy(DisplayLinkSlot& slot) {
  if (slot.record == nullptr) return;
  DisplayLink& record = *slot.record;
  // Emptied first, so later calls on this slot find no link and return.
  slot.record = nullptr;
  const DisplayLinkBackend& backend = *record.backend;
  if (backend.is_running(backend.ctx, record.link) && backend.stop(backend.ctx, record.link) != 0) {
    log_stop_error();
  }
  backend.release(backend.ctx, record.link);
  record.link = nullptr;
  record.destroyed = true;
  // With a task still queued the record must stay, since the task holds its address; it finds
  // destroyed set and frees the record itself.
  if (!record.queued.load()) {
    Allocator allocator = record.allocator;
    allocator.destroy(&record);
  }
}

}  // namespace plinket::renderer
