// The app mailbox: the one queue by which every engine thread reaches the
// host's main thread. Engine threads push only surface messages, wrapped
// with the surface they come from; the host's wake-up callback runs after
// every push so the main thread drains the queue on its next tick.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/blocking_queue.h"
#include "engine/runtime/surface_message.h"

namespace plinket::runtime {

struct Surface;

enum class AppMessageTag : uint8_t {
  open_config = 0,
  new_window = 1,
  close_surface = 2,
  quit = 3,
  surface_message = 4,
};

// 344 bytes; only the surface-message kind is filled by engine threads.
// `surface` is the parent for new_window, the surface for close_surface
// and surface_message.
struct AppMessage {
  AppMessageTag tag = AppMessageTag::quit;
  bool open_config = false;  // open_config's payload
  Surface* surface = nullptr;
  SurfaceMessage message;
};
static_assert(sizeof(AppMessage) == 344);

using AppMailbox = BlockingQueue<AppMessage>;

// The host's runtime record as the mailbox needs it.
struct HostRuntime {
  void* userdata = nullptr;
  void (*wakeup)(void* userdata) = nullptr;
};

// How a surface's threads reach the app. `closing` is the surface's closing
// flag: set once, first thing in teardown, with a sequentially consistent
// store; senders waiting for room give up when they see it.
struct SurfaceMailboxRoute {
  Surface* surface = nullptr;
  const HostRuntime* host = nullptr;
  AppMailbox* mailbox = nullptr;
  const std::atomic<bool>* closing = nullptr;
};

inline bool surface_mailbox_closing(const SurfaceMailboxRoute& route) {
  return route.closing != nullptr && route.closing->load();
}

// Queued length after the push, or 0 when not queued.
uint32_t app_mailbox_push(const HostRuntime* host, AppMailbox* mailbox, const AppMessage& message,
                          PushTimeout timeout);

// Takes out what a surface being freed left in the mailbox, once its threads
// have stopped: a surface made later at the same address must never get
// it. A new window it asked for is the app's own; the count taken out.
uint32_t app_mailbox_forget_surface(AppMailbox* mailbox, const Surface* surface);

// With `forever`, 10 ms timed pushes until one lands or the surface is
// closing (0); any other timeout is one push.
uint32_t app_mailbox_push_surface_message(const SurfaceMailboxRoute& route,
                                          const SurfaceMessage& message, PushTimeout timeout);

}  // namespace plinket::runtime
