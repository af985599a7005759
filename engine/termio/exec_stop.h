// Ending a surface's program and reporting its end: the exit watch's
// callback, the stop at the end of the io thread, and the hang-up of the
// child's process group, retried until the child is reaped on a thread of
// its own, so a program deaf to the hang-up never holds up a close.
#pragma once

#include <cstdint>

#include "engine/base/completion.h"
#include "engine/termio/exec.h"

namespace plinket::termio {

struct IoThreadData;

// How long the group is hung up before it is killed, and how long a child
// that has not yet left our process group is waited for.
inline constexpr int64_t kHangupBoundNs = 1'000'000'000;
inline constexpr int64_t kOwnGroupBoundNs = 1'000'000'000;
// The step of both loops and of the child-exited message's retries.
inline constexpr int64_t kRetryStepNs = 10'000'000;
// How long the exit waits for the reader to apply the program's last
// output, looking every step: a process the program left behind may hold
// the pty open, and then the reader never sees its end.
inline constexpr int64_t kExitOutputBoundNs = 100'000'000;
inline constexpr int64_t kExitOutputStepNs = 2'000'000;

// Reaps the child, sets `exited` and sends one child-exited message once
// the reader has applied everything the program wrote, so that what the
// host shows of the end follows the program's output. A full app mailbox
// is retried from a 10 ms timer, so the loop keeps draining the io mailbox
// meanwhile.
CallbackAction io_process_exit_callback(void* userdata, Loop* loop, Completion* completion,
                                        CompletionResult result);

// Hangs up the child (unless it exited), tells the reader to quit and joins
// it. The child is left to a reaper: the stop does not wait for its end.
void exec_stop(Exec& exec, IoThreadData& data);

// The first hang-up now, then the retries and the kill of
// exec_kill_process_group on a detached thread ("io-reaper") that
// runtime::app_wait_for_background_threads waits for; done here when no
// thread can be started. Forgets the child in every case.
void exec_release_process_group(Exec& exec);

// SIGHUP to the child's group every 10 ms until it is reaped; after the
// bound, SIGKILL. A child still in our own group after its bound is
// signalled alone, never our group. Forgets the child in every case.
void exec_kill_process_group(Exec& exec);

// The child record's teardown: the group once more (released), then the pty.
void exec_deinit(Exec& exec);

int64_t monotonic_ns();

}  // namespace plinket::termio
