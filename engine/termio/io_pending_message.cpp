/*
 * A push tries the mailbox first and, when that fails, parks the message in the caller's record,
 * whose timer retries until the message is sent, dropped or the surface closes. The record and the
 * route must outlive an armed timer, since the loop and the callback keep pointers to them.
 */
#include "engine/termio/io_pending_message.h"

#include "engine/base/loop.h"

namespace plinket::termio {

namespace {

CallbackAction retry_callback(void* userdata, Loop* loop, Completion* completion, CompletionResult) {
  auto* pending = static_cast<PendingSurfaceMessage*>(userdata);
  if (pending->waiting && !runtime::surface_mailbox_closing(*pending->route) &&
      runtime::app_mailbox_push_surface_message(*pending->route, pending->message, kPushInstant) == 0) {
    completion->op.timer.next = timespec_add_ns(loop->now, kPendingRetryNs);
    return CallbackAction::rearm;
  }
  pending->waiting = false;
  pending->armed = false;
  return CallbackAction::disarm;
}

}  // namespace

void io_pending_push(Loop* loop, PendingSurfaceMessage& pending, const runtime::SurfaceMailboxRoute& route,
                     const runtime::SurfaceMessage& message) {
  // With a message already waiting the direct send is skipped, so the newer one takes its place
  // instead of overtaking it.
  if (!pending.waiting && runtime::app_mailbox_push_surface_message(route, message, kPushInstant) != 0) return;
  if (runtime::surface_mailbox_closing(route)) {
    pending.waiting = false;
    return;
  }
  pending.message = message;
  pending.route = &route;
  pending.waiting = true;
  // After a drop the timer can still be registered; its next tick takes the new message, and
  // rebuilding `retry` would overwrite a completion the loop holds.
  if (pending.armed) return;
  pending.armed = true;
  pending.retry = Completion{
      .op = {.tag = OperationTag::timer, .timer = {.next = timespec_add_ns(loop->now, kPendingRetryNs)}},
      .userdata = &pending,
      .callback = retry_callback};
  loop_add(loop, &pending.retry);
}

void io_pending_drop(PendingSurfaceMessage& pending) { pending.waiting = false; }

}  // namespace plinket::termio
