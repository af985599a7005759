// The io thread's mailbox as its senders see it: the surface's C entry
// points and the io-reader's stream handler queue `TermioMessage`s here and
// wake the io thread, which drains them in order.
#pragma once

#include <atomic>

#include "engine/base/async.h"
#include "engine/base/blocking_queue.h"
#include "engine/base/futex.h"
#include "engine/runtime/termio_message.h"

namespace plinket::runtime {

using TermioMailbox = BlockingQueue<termio::TermioMessage>;

// `closing` is the surface's closing flag (see SurfaceMailboxRoute).
struct IoMailboxRoute {
  TermioMailbox* mailbox = nullptr;
  Async* wakeup = nullptr;
  const std::atomic<bool>* closing = nullptr;
};

// Takes ownership of the message. When the mailbox is full: wakes the io
// thread, releases `held` (the terminal mutex, or null), retries in 10 ms
// steps and takes `held` again. Once the surface is closing the io thread
// may never drain again, so the message is freed and dropped instead.
void termio_queue_write(const IoMailboxRoute& route, const termio::TermioMessage& message,
                        FutexMutex* held);

// Wakes the io thread to drain its mailbox.
void termio_notify_writer(Async* wakeup);

// Frees what a discarded message owns: the configuration of tag 3, the
// bytes of tags 14, 15 and 18.
void termio_message_deinit(const termio::TermioMessage& message);

}  // namespace plinket::runtime
