/*
 * Runs a real loop against pipes, sockets, timers, child processes and a thread pool, and checks
 * what the callbacks saw. A test builds completions on its own stack, submits them with loop_add
 * or loop_add_completion, runs passes and then inspects a `Seen` that the shared callback fills.
 * Which of the two submit calls is used decides the order of events: loop_add waits for the next
 * run to start the completion, while loop_add_completion puts a cancel straight where the next run
 * looks first. Completions are linked by address, so they must stay in place while the loop holds
 * them.
 */
#include "engine/base/loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/base/global_state.h"

// Under the sanitizers every allocation of the process passes a hook, which
// counts those of the thread that asks, so a test can show that steady loop
// passes allocate nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLINKET_COUNTS_ALLOCATIONS 1
// Declared by hand, so no sanitizer header is needed; the sanitizer's runtime supplies the
// definition.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace {
// Thread-local and off by default, so only the thread that asks is counted, and only between the
// two places where it sets and clears the flag.
thread_local bool t_count_allocations = false;
thread_local size_t t_allocations = 0;

// Nothing refers to the hooks in a build without sanitizers, hence the attribute that keeps the
// compiler quiet.
[[maybe_unused]] void count_allocation(const volatile void*, size_t) {
  if (t_count_allocations) ++t_allocations;
}
[[maybe_unused]] void ignore_free(const volatile void*) {}
}  // namespace

namespace plinket {
namespace {

// Owns both ends and closes them on destruction. A copy would close the same descriptors a second
// time, so pipes are built where they stay.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int reader() const { return fds[0]; }
  void put(char byte = 'x') const { EXPECT_EQ(write(fds[1], &byte, 1), 1); }
};

// What a callback saw: how often it ran and its last result.
struct Seen {
  int calls = 0;
  CompletionResult last;
  CallbackAction action = CallbackAction::disarm;
};

// The one callback most tests share. It returns the action stored in its `Seen`, so a test picks
// between ending and rearming without a callback of its own.
CallbackAction record(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto* seen = static_cast<Seen*>(userdata);
  seen->calls += 1;
  seen->last = result;
  return seen->action;
}

// The completion keeps a bare pointer to `seen`, which must outlive every callback.
Completion timer_at(Timespec deadline, Seen* seen) {
  return Completion{.op = {.tag = OperationTag::timer, .timer = {.next = deadline}},
                    .userdata = seen,
                    .callback = record};
}

// With `is_array` the bytes land inside the completion itself, so tests look for them in
// `op.read.buffer.array`.
Completion read_of(int fd, Seen* seen) {
  return Completion{
      .op = {.tag = OperationTag::read, .read = {.fd = fd, .buffer = {.is_array = true}}},
      .userdata = seen,
      .callback = record};
}

// The target is held by pointer and its state is read when the cancel is applied, so it must still
// be alive then.
Completion cancel_of(Completion* target, Seen* seen) {
  return Completion{.op = {.tag = OperationTag::cancel, .cancel = {.target = target}},
                    .userdata = seen,
                    .callback = record};
}

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loop_init(&loop_)); }
  // Runs after the test body's locals are gone, while loop_deinit walks the descriptor table. A
  // test that leaves a descriptor completion armed must therefore call loop_deinit itself before
  // it returns; this second call then does nothing.
  void TearDown() override { loop_deinit(&loop_); }
  Loop loop_;
};

TEST_F(LoopTest, RunInsideACallbackIsRefused) {
  struct Nested {
    Result<void> inner;
  } nested;
  Completion timer{.op = {.tag = OperationTag::timer, .timer = {.next = loop_.now}},
                   .userdata = &nested,
                   .callback = [](void* userdata, Loop* loop, Completion*, CompletionResult) {
                     // The outer run has set `running`, so this call is refused before it touches
                     // any queue, and the outer run carries on.
                     static_cast<Nested*>(userdata)->inner = loop_run_once(loop, 0);
                     return CallbackAction::disarm;
                   }};
  loop_add(&loop_, &timer);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  // `inner` starts out as success, so an error here also proves that the callback ran.
  ASSERT_FALSE(nested.inner);
  EXPECT_EQ(nested.inner.error(), Error::NestedRunsNotAllowed);
}

TEST_F(LoopTest, WaitWithNothingActiveReturnsAtOnce) {
  // With `active` at 0 and no queued results, run_once leaves its loop before epoll_wait.
  // Otherwise, with no timer to bound the wait, the timeout would be -1 and the test would hang.
  EXPECT_TRUE(loop_run_once(&loop_, 1));
  EXPECT_TRUE(loop_run_until_done(&loop_));
}

TEST_F(LoopTest, TimersWithEqualDeadlinesFireInOnePass) {
  Seen first, second;
  Completion a = timer_at(loop_.now, &first);
  Completion b = timer_at(loop_.now, &second);
  loop_add(&loop_, &a);
  loop_add(&loop_, &b);
  // The pass reads the clock anew, so both deadlines, taken when the loop was built, lie behind
  // it. fire_timers goes on until the heap's root is no longer due, which takes both.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(completion_result_trigger(first.last), TimerTrigger::expiration);
  EXPECT_EQ(loop_.active, 0u);
}

TEST_F(LoopTest, TimerDueExactlyNowFiresOnTheNextPass) {
  struct Chain {
    Completion late;
    Seen late_seen;
  } chain;
  // The empty deadline is only a filler; the first timer's callback sets the real one.
  chain.late = timer_at({}, &chain.late_seen);
  Completion first{.op = {.tag = OperationTag::timer, .timer = {.next = loop_.now}},
                   .userdata = &chain,
                   .callback = [](void* userdata, Loop* loop, Completion*, CompletionResult) {
                     auto* chain = static_cast<Chain*>(userdata);
                     chain->late.op.timer.next = loop->now;
                     // Goes straight into the heap while fire_timers is still looping, so the
                     // equal deadline is compared in this very pass. Through loop_add it would
                     // start only on the next run, and the case would not be tested.
                     loop_add_completion(loop, &chain->late);
                     return CallbackAction::disarm;
                   }};
  loop_add(&loop_, &first);
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(chain.late_seen.calls, 0);
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(chain.late_seen.calls, 1);
}

// A deadline less than a millisecond ahead, often in the clock's current
// millisecond: a blocking pass still waits for it.
TEST_F(LoopTest, BlockingPassWaitsForATimerLessThanAMillisecondAhead) {
  // Repeated so that the deadline falls at different points within the clock's millisecond.
  for (int trial = 0; trial < 20; ++trial) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 200'000 ns is 0.2 ms. ms_until turns it into (200'000 + 999'999) / 1'000'000 = 1 ms. A
    // timeout of 0 would clear `may_block`, and the pass could end before the timer fired.
    int64_t ns = ts.tv_sec * 1'000'000'000LL + ts.tv_nsec + 200'000;
    Seen seen;
    // Splitting the sum again keeps `nsec` below one second: 999'900'000 + 200'000 becomes one
    // more second and 100'000 ns.
    Completion timer = timer_at({.sec = ns / 1'000'000'000, .nsec = ns % 1'000'000'000}, &seen);
    loop_add(&loop_, &timer);
    ASSERT_TRUE(loop_run_once(&loop_, 1));
    ASSERT_EQ(seen.calls, 1) << "trial " << trial;
  }
}

TEST_F(LoopTest, CancellingAnAddingCompletionSkipsItsCallback) {
  Pipe pipe;
  Seen read_seen, cancel_seen;
  Completion read = read_of(pipe.reader(), &read_seen);
  Completion cancel = cancel_of(&read, &cancel_seen);
  loop_add(&loop_, &read);
  // Puts the cancel directly in the cancellations queue, which a run empties before the
  // submissions. It therefore finds the read still `adding` and marks it dead. Sent through
  // loop_add, it would be applied one run later, to a read already active.
  loop_add_completion(&loop_, &cancel);
  // Makes the pipe readable, so the read would have called back had it been started.
  pipe.put();
  ASSERT_TRUE(loop_run_until_done(&loop_));
  EXPECT_EQ(read_seen.calls, 0);
  EXPECT_EQ(read.state, CompletionState::dead);
  ASSERT_EQ(cancel_seen.calls, 1);
  EXPECT_TRUE(cancel_seen.last.value.has_value());
  // Only the cancel was ever counted; the read was dropped from the submissions before it reached
  // count_active.
  EXPECT_EQ(loop_.active, 0u);
}

TEST_F(LoopTest, CancellingAnActiveReadEndsItWithCanceled) {
  Pipe pipe;
  Seen read_seen, cancel_seen;
  Completion read = read_of(pipe.reader(), &read_seen);
  loop_add(&loop_, &read);
  // Starts the read on an empty pipe, so it is registered with epoll and stays waiting.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  ASSERT_EQ(read.state, CompletionState::active);
  Completion cancel = cancel_of(&read, &cancel_seen);
  loop_add(&loop_, &cancel);
  // Takes two runs. The first moves the cancel from the submissions to the cancellations; the
  // second applies it, which sends the read back through the submissions as `deleting`, where it
  // is unlinked and given its error.
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(read_seen.calls, 1);
  EXPECT_EQ(read_seen.last.value.error(), Error::Canceled);
  EXPECT_EQ(cancel_seen.calls, 1);
  // The registration is gone: readiness now reaches nobody.
  pipe.put();
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(read_seen.calls, 1);
}

TEST_F(LoopTest, CancelWithResetMovesATimerInsteadOfEndingIt) {
  Seen timer_seen, cancel_seen;
  // 3600'000'000'000 ns is one hour, so the timer cannot fire by its own deadline during the test.
  Completion timer = timer_at(timespec_add_ns(loop_.now, 3600'000'000'000), &timer_seen);
  loop_add(&loop_, &timer);
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  // Set once the timer is armed. Applying the cancel then takes it out of the heap, copies `reset`
  // into `next` and submits it again, in place of finishing it with the cancel trigger.
  timer.op.timer.has_reset = true;
  timer.op.timer.reset = loop_.now;
  Completion cancel = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &cancel);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(timer_seen.calls, 1);
  EXPECT_EQ(completion_result_trigger(timer_seen.last), TimerTrigger::expiration);
  EXPECT_EQ(cancel_seen.calls, 1);
}

// A timer added again while a cancel of its last run is still on its way
// keeps its reset: the cancel moves it and does not end it.
TEST_F(LoopTest, CancelWithResetMovesATimerStillBeingAdded) {
  Seen timer_seen, cancel_seen;
  Completion timer = timer_at(timespec_add_ns(loop_.now, 3600'000'000'000), &timer_seen);
  timer.op.timer.has_reset = true;
  timer.op.timer.reset = loop_.now;
  Completion cancel = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &timer);
  // Skips the submissions queue, so the cancel is applied while the timer is still `adding`. It
  // replaces the one-hour deadline before the timer enters the heap, and the timer fires in the
  // same run.
  loop_add_completion(&loop_, &cancel);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(timer_seen.calls, 1);
  EXPECT_EQ(completion_result_trigger(timer_seen.last), TimerTrigger::expiration);
  EXPECT_EQ(cancel_seen.calls, 1);
}

// In each case the timer's deadline has passed when the reset or cancel is
// submitted, so its firing comes in the same pass, before the cancel lands.
TEST_F(LoopTest, ResetWhileTheFiringIsPendingMovesTheFiring) {
  Seen timer_seen, cancel_seen;
  Completion timer = timer_at(timespec_add_ns(loop_.now, -1'000'000), &timer_seen);
  loop_add(&loop_, &timer);
  const Timespec reset = timespec_add_ns(loop_.now, 3600'000'000'000);
  timer.op.timer.has_reset = true;
  timer.op.timer.reset = reset;
  Completion cancel = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &cancel);
  // The first pass finds the timer due but its reset an hour away, so fire_timers puts it back at
  // the reset's deadline. The second applies the cancel, which clears `has_reset` and submits the
  // timer again at that same deadline. The third shows that nothing more happens.
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(timer_seen.calls, 0);
  EXPECT_EQ(cancel_seen.calls, 1);
  ASSERT_EQ(timer.state, CompletionState::active);
  EXPECT_EQ(timespec_ns(timer.op.timer.next), timespec_ns(reset));
  // Its only timer, so its deadline may change in place: once due, it fires once.
  timer.op.timer.next = Timespec{};
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(timer_seen.calls, 1);
  EXPECT_EQ(completion_result_trigger(timer_seen.last), TimerTrigger::expiration);
  EXPECT_EQ(loop_.active, 0u);
}

TEST_F(LoopTest, CancelWhileTheFiringIsPendingEndsTheTimer) {
  Seen timer_seen, cancel_seen;
  Completion timer = timer_at(timespec_add_ns(loop_.now, -1'000'000), &timer_seen);
  loop_add(&loop_, &timer);
  Completion cancel = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &cancel);
  // fire_timers finds the due timer with a cancel still queued for it and no reset. It clears the
  // cancel's target and finishes the timer with the cancel trigger, so the cancel later ends
  // normally with nothing to stop.
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(timer_seen.calls, 1);
  EXPECT_EQ(completion_result_trigger(timer_seen.last), TimerTrigger::cancel);
  EXPECT_EQ(cancel_seen.calls, 1);
  EXPECT_EQ(loop_.active, 0u);
}

// The reset's own deadline has passed too: the firing serves it, and what
// the callback arms next is neither moved back nor ended by the cancel.
TEST_F(LoopTest, ResetToAnEarlierDeadlineWhileTheFiringIsPendingFiresOnce) {
  struct Ticks {
    int calls = 0;
    // Starts as `cancel`, so the later check for `expiration` cannot pass unless the callback ran.
    TimerTrigger last = TimerTrigger::cancel;
  } ticks;
  Completion timer{.op = {.tag = OperationTag::timer, .timer = {.next = timespec_add_ns(loop_.now, -1'000'000)}},
                   .userdata = &ticks,
                   .callback = [](void* userdata, Loop* loop, Completion* c, CompletionResult result) {
                     auto* ticks = static_cast<Ticks*>(userdata);
                     ticks->calls += 1;
                     ticks->last = completion_result_trigger(result);
                     // The final cancel must be able to end the timer; rearming here as well would
                     // keep the loop active for another hour.
                     if (ticks->last == TimerTrigger::cancel) return CallbackAction::disarm;
                     c->op.timer.next = timespec_add_ns(loop->now, 3600'000'000'000);
                     return CallbackAction::rearm;
                   }};
  loop_add(&loop_, &timer);
  timer.op.timer.has_reset = true;
  // Two milliseconds back, earlier than the timer's own deadline one millisecond back. Both are
  // past, so one expiration covers them, and fire_timers clears `has_reset` and the cancel's
  // target before the callback rearms the timer.
  timer.op.timer.reset = timespec_add_ns(loop_.now, -2'000'000);
  Seen cancel_seen;
  Completion cancel = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &cancel);
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(ticks.calls, 1);
  EXPECT_EQ(ticks.last, TimerTrigger::expiration);
  EXPECT_EQ(cancel_seen.calls, 1);
  EXPECT_EQ(timer.state, CompletionState::active);
  EXPECT_GT(timespec_ns(timer.op.timer.next), timespec_ns(loop_.now));

  // `has_reset` is clear by now, so this fresh cancel ends the timer and does not move it.
  Completion stop = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &stop);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  EXPECT_EQ(ticks.calls, 2);
  EXPECT_EQ(ticks.last, TimerTrigger::cancel);
}

// A second cancel queued while the first ended the timer was aimed at the
// ended registration: the timer added again in its callback outlives it.
TEST_F(LoopTest, TimerAddedAgainIsNotReachedByACancelOfItsLastRun) {
  struct Again {
    Seen seen;
    bool added_again = false;
  } again;
  Completion timer{.op = {.tag = OperationTag::timer, .timer = {.next = timespec_add_ns(loop_.now, 3600'000'000'000)}},
                   .userdata = &again,
                   .callback = [](void* userdata, Loop* loop, Completion* c, CompletionResult result) {
                     auto* again = static_cast<Again*>(userdata);
                     record(&again->seen, loop, c, result);
                     if (!again->added_again) {
                       again->added_again = true;
                       c->op.timer.next = loop->now;
                       // loop_add is what lets go of older cancels: the timer is dead during its
                       // callback, so its target pointer in the second cancel is cleared.
                       // Returning `rearm` would queue the timer without that step.
                       loop_add(loop, c);
                     }
                     // The timer is already `adding`, and the loop requeues only a completion that
                     // is still dead after its callback, so it is not queued twice.
                     return CallbackAction::disarm;
                   }};
  loop_add(&loop_, &timer);
  Seen cancel_seen;
  Completion first = cancel_of(&timer, &cancel_seen);
  loop_add(&loop_, &first);
  // Arms the timer and moves the first cancel to the cancellations queue, to be applied on the
  // next run.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  Completion second = cancel_of(&timer, &cancel_seen);
  // Still in transit when the first cancel ends the timer: the next run applies the first, moves
  // this one to the cancellations, and only then runs the timer's callback.
  loop_add(&loop_, &second);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(again.seen.calls, 2);
  EXPECT_EQ(completion_result_trigger(again.seen.last), TimerTrigger::expiration);
  EXPECT_EQ(cancel_seen.calls, 2);
}

TEST_F(LoopTest, ThreeHundredReadsOnThreeHundredPipesAllFire) {
  // More than the 256 events one epoll_wait can return, so the rest need a further call. It also
  // exceeds the 256 table buckets, so some descriptors must share one, as 10 and 266 would, and be
  // told apart by number.
  constexpr int kCount = 300;
  std::vector<Pipe> pipes(kCount);
  std::vector<Seen> seen(kCount);
  // Sized up front and never grown, because the loop links the elements by address.
  std::vector<Completion> reads(kCount);
  for (int i = 0; i < kCount; ++i) {
    reads[i] = read_of(pipes[i].reader(), &seen[i]);
    loop_add(&loop_, &reads[i]);
  }
  for (Pipe& pipe : pipes) pipe.put('a');
  ASSERT_TRUE(loop_run_until_done(&loop_));
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(seen[i].calls, 1) << i;
    EXPECT_EQ(seen[i].last.value.value_or(0), 1u);
    EXPECT_EQ(reads[i].op.read.buffer.array[0], 'a');
  }
}

TEST_F(LoopTest, RearmedReadFiresAgainAtTheNextReadiness) {
  Pipe pipe;
  Seen seen{.action = CallbackAction::rearm};
  Completion read = read_of(pipe.reader(), &seen);
  loop_add(&loop_, &read);
  pipe.put();
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(seen.calls, 1);
  // The first read emptied the pipe, so the rearmed one stays armed and silent. A second call here
  // would mean it fired without data.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(seen.calls, 1);
  pipe.put();
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(read.state, CompletionState::active);
  // The read is still chained in the descriptor table, so the loop is torn down while it is alive;
  // TearDown runs too late for that.
  loop_deinit(&loop_);
}

TEST_F(LoopTest, ReadAndWriteOnOneDescriptorShareItsRegistration) {
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
  Seen read_seen, write_seen;
  Completion read = read_of(sockets[0], &read_seen);
  Completion write{
      .op = {.tag = OperationTag::write,
             .write = {.fd = sockets[0],
                       .buffer = {.is_array = true, .array_len = 2, .array = {'h', 'i'}}}},
      .userdata = &write_seen,
      .callback = record};
  loop_add(&loop_, &read);
  loop_add(&loop_, &write);
  // The read registers the socket for input and the write widens that to input and output. Only
  // output is ready, so only the write fires, and fd_update then narrows the interest to input
  // again. Left wide, the writable socket would end each later wait at once.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(write_seen.calls, 1);
  EXPECT_EQ(write_seen.last.value.value_or(0), 2u);
  EXPECT_EQ(read_seen.calls, 0);
  ASSERT_EQ(::write(sockets[1], "z", 1), 1);
  ASSERT_TRUE(loop_run_until_done(&loop_));
  EXPECT_EQ(read_seen.calls, 1);
  EXPECT_EQ(read.op.read.buffer.array[0], 'z');
  close(sockets[0]);
  close(sockets[1]);
}

TEST_F(LoopTest, ReadOfARegularFileIsAlwaysReady) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite("abc", 1, 3, file), 3u);
  // The loop reads through the descriptor and does not see stdio's buffer, so the bytes must reach
  // the file first.
  fflush(file);
  // Descriptor and stream share one offset; without going back to the start, the read would begin
  // behind "abc" and find the end of the file.
  rewind(file);
  uint8_t bytes[8] = {};
  Seen seen;
  Completion read{.op = {.tag = OperationTag::read,
                         .read = {.fd = fileno(file), .buffer = read_buffer_slice(bytes)}},
                  .userdata = &seen,
                  .callback = record};
  loop_add(&loop_, &read);
  // epoll refuses a regular file with EPERM, so start_waiting performs the read at once and queues
  // its result without any registration.
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.last.value.value_or(0), 3u);
  fclose(file);
}

TEST_F(LoopTest, ProcessExitReportsTheStatusAShellWould) {
  struct Case {
    int exit_code;
    int signal;
    uint64_t expected;
  };
  // A normal exit gives its code, and death by a signal gives 128 plus the signal's number:
  // SIGTERM is 15, so 143.
  for (Case c : {Case{3, 0, 3}, Case{0, 0, 0}, Case{0, SIGTERM, 128 + SIGTERM}}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Keeps the child alive until the signal. One that arrives before the pause ends it just the
      // same, since SIGTERM keeps its default action.
      if (c.signal != 0) pause();
      // `_exit` skips the exit handlers and stdio buffers the child inherited from the test
      // process.
      _exit(c.exit_code);
    }
    if (c.signal != 0) kill(pid, c.signal);
    Seen seen;
    Completion proc{.op = {.tag = OperationTag::proc, .proc = {.pid = pid}},
                    .userdata = &seen,
                    .callback = record};
    // The child may have exited already. Until it is reaped its pid stays taken, so the pidfd can
    // still be opened and is readable at once.
    loop_add(&loop_, &proc);
    ASSERT_TRUE(loop_run_until_done(&loop_));
    ASSERT_EQ(seen.calls, 1);
    // 999 lies outside the range of an exit status, so an error cannot pass for one.
    EXPECT_EQ(seen.last.value.value_or(999), c.expected) << c.exit_code << " " << c.signal;
    // The child is left for its owner to reap.
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
  }
}

TEST_F(LoopTest, PoolWorkComesBackThroughTheWakeup) {
  Pipe pipe;
  pipe.put('p');
  Seen seen;
  Completion read = read_of(pipe.reader(), &seen);
  read.run_on_pool = true;

  loop_add(&loop_, &read);
  // Without a pool the completion is finished with an error and no read is performed, so the byte
  // stays in the pipe for the second half.
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.last.value.error(), Error::ThreadPoolRequired);

  ThreadPool pool{.max_threads = 2, .stack_size = 1u << 20};
  loop_.thread_pool = &pool;
  seen = {};
  loop_add(&loop_, &read);
  // Nothing else is armed, so the loop can block in epoll_wait without a timeout until the worker
  // has queued its result and written to the wake-up eventfd.
  ASSERT_TRUE(loop_run_until_done(&loop_));
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.last.value.value_or(0), 1u);
  EXPECT_EQ(read.op.read.buffer.array[0], 'p');
  // The workers must be finished before `pool` and `read` leave scope and before TearDown takes
  // the loop apart.
  thread_pool_shutdown(&pool);
  thread_pool_join(&pool);
}

TEST_F(LoopTest, ActiveCompletionInTheSubmissionQueueIsLogged) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  Seen seen;
  Completion stray = timer_at(loop_.now, &seen);
  // Set by hand, and the queue is filled by hand below, because loop_add would mark the completion
  // `adding`.
  stray.state = CompletionState::active;
  loop_.submissions = CompletionQueue{.head = &stray, .tail = &stray};
  ::testing::internal::CaptureStderr();
  // The stray is logged and dropped: it is neither armed nor counted, so the pass ends with
  // nothing active.
  ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "error(libmurl_epoll): invalid state in submission queue state=.active\n");
  global_state().log_destinations = saved;
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(LoopTest, SteadyPassesAllocateNothing) {
#ifndef PLINKET_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are counted in sanitizer builds";
#else
  // Static, so the hooks are installed once per process even when the test is repeated.
  static bool hooked =
      __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_free) != 0;
  ASSERT_TRUE(hooked);
  t_count_allocations = true;
  // A known allocation proves that the hook really counts; without it, a hook that never ran would
  // make the final check for 0 pass.
  void* probe = std::malloc(64);
  // Makes the pointer look used, so the compiler cannot remove the malloc and free as a pair
  // without effect.
  asm volatile("" : : "r"(probe) : "memory");
  std::free(probe);
  t_count_allocations = false;
  ASSERT_EQ(t_allocations, 1u);
  Pipe pipe;
  Async async;
  ASSERT_TRUE(async_init(&async));
  Seen timer_seen{.action = CallbackAction::rearm};
  Seen read_seen{.action = CallbackAction::rearm};
  Seen wake_seen{.action = CallbackAction::rearm};
  // Each pass fires the timer once: rearmed at `now`, it is due on the next.
  Completion timer{
      .op = {.tag = OperationTag::timer, .timer = {.next = loop_.now}},
      .userdata = &timer_seen,
      .callback = [](void* userdata, Loop* loop, Completion* c, CompletionResult result) {
        c->op.timer.next = loop->now;
        return record(userdata, loop, c, result);
      }};
  Completion read = read_of(pipe.reader(), &read_seen);
  Completion wake{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&async)}},
                  .userdata = &wake_seen,
                  .callback = record};
  loop_add(&loop_, &timer);
  loop_add(&loop_, &read);
  loop_add(&loop_, &wake);
  // Starts and registers all three completions before counting begins, so that only repeated
  // passes are measured.
  ASSERT_TRUE(loop_run_once(&loop_, 0));

  constexpr int kPasses = 1000;
  t_allocations = 0;
  t_count_allocations = true;
  for (int i = 0; i < kPasses; ++i) {
    // The byte and the notify make both descriptor completions ready in each pass, so the exact
    // counts below hold.
    pipe.put();
    (void)async_notify(&async);
    (void)loop_run_once(&loop_, 0);
  }
  // Counting stops before the checks, which may allocate on their own.
  t_count_allocations = false;
  EXPECT_EQ(t_allocations, 0u);
  // At least, not exactly: the uncounted first pass can fire the timer too, giving 1001. The read
  // and the wake-up had nothing to take in that pass.
  EXPECT_GE(timer_seen.calls, kPasses);
  EXPECT_EQ(read_seen.calls, kPasses);
  EXPECT_EQ(wake_seen.calls, kPasses);
  // All three completions are still armed and in scope. The loop goes first, then the eventfd that
  // one of them waits on.
  loop_deinit(&loop_);
  async_deinit(&async);
#endif
}

}  // namespace
}  // namespace plinket
