// The shaper's release thread ("cf_release"): the font-layer objects a
// frame's shaping made are handed over in one batch per frame through a
// 64-slot mailbox and released here, off the rendering thread. The thread
// sleeps in its own loop between batches.
#pragma once

#include <pthread.h>

#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/blocking_queue.h"
#include "engine/base/completion.h"
#include "engine/base/error.h"
#include "engine/base/loop.h"
#include "platform/coretext/shaping.h"

namespace plinket::font {

namespace coretext = ::orvane::coretext;

// One reference per object; the slice is freed with `allocator` after the
// objects are released.
struct ReleaseMessage {
  coretext::Object* objects = nullptr;
  size_t count = 0;
  Allocator allocator = c_allocator();
};

using ReleaseMailbox = BlockingQueue<ReleaseMessage>;

// Made and freed through `allocator`. `drain` is the release thread's alone:
// set after an abrupt loop exit, messages are then discarded.
struct CfReleaseThread {
  Allocator allocator = c_allocator();
  Loop loop;
  Completion wakeup_completion;
  Completion stop_completion;
  ReleaseMailbox* mailbox = nullptr;
  Async wakeup;
  Async stop;
  bool drain = false;
};

struct CfReleaseThreadStart {
  CfReleaseThread* thread = nullptr;
  pthread_t handle{};
};

// The record with its loop, wake-ups and empty mailbox, no thread yet.
// Errors: OutOfMemory, those of making the loop and the wake-ups.
Result<CfReleaseThread*> cf_release_thread_create(Allocator allocator);
// The thread, which names itself. On failure the record stays the caller's.
// Errors: SystemResources, Unexpected, OutOfMemory.
Result<pthread_t> cf_release_thread_spawn(CfReleaseThread* thread);
// Both of the above; a failure destroys the record.
Result<CfReleaseThreadStart> cf_release_thread_start(Allocator allocator);
// Stops the thread, joins it and frees the record.
void cf_release_thread_stop(CfReleaseThreadStart start);

// Queues the batch and wakes the thread; a mailbox still full after one wait
// releases the batch on the calling thread. Never fails.
void cf_release_thread_hand_over(CfReleaseThread* thread, ReleaseMessage message);

// Releases every object, then frees a non-empty slice.
void release_message_release(ReleaseMessage message);

void* cf_release_thread_main(void* argument);
CallbackAction cf_release_wakeup_callback(void* userdata, Loop* loop, Completion* completion,
                                          CompletionResult result);
// Never blocks.
std::optional<ReleaseMessage> cf_release_mailbox_pop(ReleaseMailbox* mailbox);
// Destroys both wake-ups and the loop and frees the mailbox; the caller
// frees the record.
void cf_release_thread_deinit(CfReleaseThread* thread);
// cf_release_thread_deinit, then frees the record.
void cf_release_thread_destroy(CfReleaseThread* thread);

}  // namespace plinket::font
