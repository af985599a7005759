// The engine's completion-based event loop on epoll, one per engine thread
// that waits for events. The caller owns `Completion`s (completion.h),
// submits them, runs the loop and receives each result through the
// completion's callback. The loop never locks: only its own thread uses it;
// other threads reach it through `Async` wake-ups and, for pool work,
// through its `pool_results` queue. It allocates nothing after loop_init.
//
// epoll keeps one registration per descriptor, so the completions waiting
// on one descriptor share it: its interest is the union of theirs, and a
// readiness event goes to the first of them on each side (read, write).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/base/async.h"
#include "engine/base/completion.h"
#include "engine/base/error.h"
#include "engine/base/thread_pool.h"
#include "engine/base/timer_heap.h"

namespace plinket {

struct CompletionQueue {
  Completion* head = nullptr;
  Completion* tail = nullptr;
};

// Many pool threads push (exchange of `tail`, then link); the loop pops.
struct PoolResults {
  std::atomic<Completion*> tail{nullptr};
  Completion* head = nullptr;
  Completion stub;
};

struct LoopFlags {
  bool initialised = false;  // the wake-up eventfd is registered
  bool running = false;
  bool stopped = false;
};

// The completion held back from the descriptor table while its callback
// runs, with the registration it leaves on its descriptor.
struct ParkedRegistration {
  bool valid = false;
  int fd = -1;
  uint32_t serial = 0;
  uint32_t events = 0;
};

inline constexpr size_t kLoopFdBuckets = 256;

// `active` counts completions started and not yet finished. The descriptor
// table chains the completions waiting on descriptors through `fd_next`,
// bucket = descriptor modulo the bucket count; the epoll registration of a
// descriptor wants the union of its chained completions' interests (and the
// parked one's) and carries descriptor and serial as its data.
struct Loop {
  uint64_t active = 0;
  CompletionQueue submissions;
  CompletionQueue cancellations;
  CompletionQueue completions;
  TimerHeap timers;
  ThreadPool* thread_pool = nullptr;
  PoolResults pool_results;
  Timespec now;
  int epoll_fd = -1;
  Async wakeup;
  uint64_t wakeup_buffer = 0;
  LoopFlags flags;
  std::array<Completion*, kLoopFdBuckets> fd_buckets{};
  uint32_t fd_serial = 0;
  ParkedRegistration parked;
};

// Builds the loop in place. EMFILE gives ProcessFdQuotaExceeded, ENFILE
// SystemFdQuotaExceeded, other epoll failures Unexpected; a failed wake-up
// eventfd gives its error. The loop must not move afterwards.
Result<void> loop_init(Loop* loop);

// Completions still armed must be alive here: the loop closes the pidfds it
// opened for their process waits. A second call does nothing.
void loop_deinit(Loop* loop);

// The usual way to submit, on the loop's thread: marks the completion adding
// and queues it; the next loop_run_once starts it. A timer added again after
// it ended is a new registration: cancels still on their way to the old one
// are let go (their target cleared; their callbacks still run).
void loop_add(Loop* loop, Completion* completion);

// Starts a completion now.
void loop_add_completion(Loop* loop, Completion* completion);

// wait 0 runs one pass that never blocks; wait 1 blocks while nothing is
// due, until a pass that fired a timer or ran queued callbacks leaves
// nothing pending, or nothing is active. NestedRunsNotAllowed from inside a
// callback of the same loop.
Result<void> loop_run_once(Loop* loop, uint32_t wait);

// What every engine thread does with its loop: runs while it is not stopped
// and something is active or queued.
Result<void> loop_run_until_done(Loop* loop);

// From the loop's own thread (a callback, usually): the next pass returns.
void loop_stop(Loop* loop);

}  // namespace plinket
