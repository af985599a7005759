/*
 * Puts messages on the app's queue, wakes the host after each push, and clears out what a freed
 * surface left behind. Surface threads enter through the route form, which wraps their message and
 * ends in the plain push. The queued length travels back up to the caller, with 0 meaning the
 * message was not queued.
 */
#include "engine/runtime/app_mailbox.h"

namespace plinket::runtime {

uint32_t app_mailbox_push(const HostRuntime* host, AppMailbox* mailbox, const AppMessage& message,
                          PushTimeout timeout) {
  uint32_t len = blocking_queue_push(mailbox, message, timeout);
  // Also runs when the push found no room, which prompts the main thread to drain a full queue.
  if (host != nullptr && host->wakeup != nullptr) host->wakeup(host->userdata);
  return len;
}

uint32_t app_mailbox_forget_surface(AppMailbox* mailbox, const Surface* surface) {
  return blocking_queue_erase_if(
      mailbox,
      [surface](AppMessage& message) {
        if (message.surface != surface) return false;
        if (message.tag != AppMessageTag::new_window) return true;
        // The request stays but loses its parent's address, so the tick opens the window with the
        // app as target.
        message.surface = nullptr;
        return false;
      },
      [](AppMessage& message) {
        if (message.tag == AppMessageTag::surface_message) surface_message_deinit(message.message);
      });
}

uint32_t app_mailbox_push_surface_message(const SurfaceMailboxRoute& route,
                                          const SurfaceMessage& message, PushTimeout timeout) {
  AppMessage wrapped;
  wrapped.tag = AppMessageTag::surface_message;
  wrapped.surface = route.surface;
  wrapped.message = message;
  if (timeout.kind != PushTimeoutKind::forever) {
    return app_mailbox_push(route.host, route.mailbox, wrapped, timeout);
  }
  // Each push waits 10 ms at most so that the closing flag is read again; one endless wait would
  // never notice it being set.
  while (!surface_mailbox_closing(route)) {
    uint32_t len = app_mailbox_push(route.host, route.mailbox, wrapped, kPushTimed10ms);
    if (len != 0) return len;
  }
  return 0;
}

}  // namespace plinket::runtime
