/*
 * Queues messages for the io thread, waiting when the mailbox is full, and frees the messages that
 * cannot be delivered. Each path through the write either leaves the message in the mailbox or
 * frees what it owns, and returns with held locked if it came in locked.
 */
#include "engine/runtime/io_mailbox.h"

#include "engine/base/log.h"
#include "engine/runtime/termio_config.h"

namespace plinket::runtime {

namespace {

constexpr std::string_view kScope = "io_writer";

bool closing(const IoMailboxRoute& route) { return route.closing != nullptr && route.closing->load(); }

}  // namespace

void termio_queue_write(const IoMailboxRoute& route, const termio::TermioMessage& message,
                        FutexMutex* held) {
  // The quick path queues without waking the io thread, so a sender follows its writes with
  // termio_notify_writer.
  if (blocking_queue_push(route.mailbox, message, kPushInstant) != 0) return;
  if (closing(route)) {
    termio_message_deinit(message);
    return;
  }
  if (auto woken = async_notify(route.wakeup); !woken) {
    log_warn(kScope, "failed to wake up writer, data will be dropped err={}", woken.error());
    termio_message_deinit(message);
    return;
  }
  // The io thread may need this mutex before it can drain, so waiting with it held could block
  // both sides.
  if (held != nullptr) futex_mutex_unlock(held);
  while (blocking_queue_push(route.mailbox, message, kPushTimed10ms) == 0) {
    if (closing(route)) {
      termio_message_deinit(message);
      // Leaves the loop rather than the function, so that held is locked again below.
      break;
    }
    // The io thread may have drained and slept between two steps.
    (void)async_notify(route.wakeup);
  }
  if (held != nullptr) futex_mutex_lock(held);
}

void termio_notify_writer(Async* wakeup) {
  if (auto woken = async_notify(wakeup); !woken) log_warn(kScope, "failed to notify writer err={}", woken.error());
}

void termio_message_deinit(const termio::TermioMessage& message) {
  switch (message.tag) {
    case termio::TermioMessageTag::grant_clipboard_read:
    case termio::TermioMessageTag::grant_clipboard_write:
    case termio::TermioMessageTag::write_owned: {
      auto owned = termio::termio_message_payload<termio::OwnedBytes>(message);
      owned.allocator.free(owned.ptr, owned.len, 1);
      return;
    }
    case termio::TermioMessageTag::config_change:
      termio::termio_config_free(termio::termio_message_payload<termio::ConfigChange>(message));
      return;
    default:
      return;
  }
}

}  // namespace plinket::runtime
