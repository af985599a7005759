// A surface message from the io thread that waits for room in the app
// mailbox. Waiting inside a callback would stop the io loop, and with it
// the io mailbox the host may be blocked on, so a full mailbox is retried
// from a 10 ms timer on the loop instead.
#pragma once

#include <cstdint>

#include "engine/base/completion.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/surface_message.h"

namespace plinket::termio {

inline constexpr int64_t kPendingRetryNs = 10'000'000;

// `waiting` says `message` is still to be sent; `armed` that the retry
// timer is registered, which it stays until a tick finds nothing to send.
struct PendingSurfaceMessage {
  runtime::SurfaceMessage message;
  Completion retry;
  const runtime::SurfaceMailboxRoute* route = nullptr;
  bool waiting = false;
  bool armed = false;
};

// Sends at once when there is room; otherwise keeps the message (replacing
// one still waiting) and retries until it is in or the surface is closing.
void io_pending_push(Loop* loop, PendingSurfaceMessage& pending, const runtime::SurfaceMailboxRoute& route,
                     const runtime::SurfaceMessage& message);

// Forgets a message still waiting.
void io_pending_drop(PendingSurfaceMessage& pending);

}  // namespace plinket::termio
