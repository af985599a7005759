// The display link: paces a renderer to its display's refresh by waking the
// renderer thread's draw-now handle on every refresh, and runs only while
// something needs drawing. The link itself is the application's (a frame
// clock of the window the surface is in), reached through
// `DisplayLinkBackend`; without one there is no link and the renderer draws
// from its own timers and events.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/error.h"
#include "engine/renderer/renderer.h"

namespace plinket::renderer {

// A link of the application's. Calls return 0 on success. `output` runs on
// the link's own thread with the context it was given.
struct DisplayLinkBackend {
  void* ctx = nullptr;
  void* (*create)(void* ctx) = nullptr;  // null: no link
  int (*set_output)(void* ctx, void* link, void (*output)(void* context), void* context) = nullptr;
  void (*release)(void* ctx, void* link) = nullptr;
  bool (*is_running)(void* ctx, void* link) = nullptr;
  int (*start)(void* ctx, void* link) = nullptr;
  int (*stop)(void* ctx, void* link) = nullptr;
  int (*set_display)(void* ctx, void* link, uint32_t display_id) = nullptr;
  // Runs the task on the main thread, later.
  void (*dispatch_main)(void* ctx, void (*task)(void* arg), void* arg) = nullptr;
};

inline constexpr uint64_t kDisplayLinkRun = 1;

// `state`: bit 0 the link should run, bits 32-63 the display wanted.
struct DisplayLink {
  Allocator allocator;
  const DisplayLinkBackend* backend = nullptr;
  void* link = nullptr;
  std::atomic<uint64_t> state{0};
  uint32_t applied_display_id = 0;
  bool destroyed = false;
  std::atomic<bool> queued{false};
};

// What a renderer keeps of its link.
struct DisplayLinkSlot {
  const DisplayLinkBackend* backend = nullptr;  // none: no link ever
  DisplayLink* record = nullptr;
};

// Creates the link when allowed (window-vsync on, a draw-now handle given),
// records a display id, decides whether the link should run and hands a
// change to the main thread.
void display_link_sync(DisplayLinkSlot& slot, Renderer& renderer, std::optional<uint32_t> display_id,
                       Async* draw_now);
// The main-thread task.
void display_link_apply_main(void* record);
// On the link's thread: wakes the draw-now handle.
void display_link_output_callback(void* draw_now);
bool display_link_running(const DisplayLinkSlot& slot);
// Whether the link should run for the renderer's state now.
bool display_link_wanted(const Renderer& renderer);
// Renderer teardown: stops and releases the link; the record goes now, or
// with the main-thread task still queued.
void display_link_destroy(DisplayLinkSlot& slot);
// Thread exit: clears the run request and has the main thread stop it.
void display_link_stop_request(DisplayLinkSlot& slot);

}  // namespace plinket::renderer
