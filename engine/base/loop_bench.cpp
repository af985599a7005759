// Steady passes of the loop: each pass runs one callback of the kind named.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/async.h"
#include "engine/base/loop.h"

namespace plinket {
namespace {

CallbackAction count_and_rearm(void* userdata, Loop*, Completion*, CompletionResult) {
  *static_cast<int64_t*>(userdata) += 1;
  return CallbackAction::rearm;
}

CallbackAction timer_again(void* userdata, Loop* loop, Completion* c, CompletionResult) {
  *static_cast<int64_t*>(userdata) += 1;
  // fire_timers fires only deadlines strictly before `now`, so a deadline equal to `now` waits for
  // the next pass. Rearmed with its old deadline, the timer would be due again at once and
  // fire_timers would never leave its loop.
  c->op.timer.next = loop->now;
  return CallbackAction::rearm;
}

void BM_LoopTimerPass(benchmark::State& state) {
  Loop loop;
  if (!loop_init(&loop)) return state.SkipWithError("loop_init");
  int64_t fired = 0;
  Completion timer{.op = {.tag = OperationTag::timer, .timer = {.next = loop.now}},
                   .userdata = &fired,
                   .callback = timer_again};
  loop_add(&loop, &timer);
  for (auto _ : state) (void)loop_run_once(&loop, 0);
  // Counts callbacks and not iterations, since a pass in which the clock has not moved past the
  // deadline fires nothing.
  state.SetItemsProcessed(fired);
  loop_deinit(&loop);
}
BENCHMARK(BM_LoopTimerPass);

void BM_LoopReadPass(benchmark::State& state) {
  Loop loop;
  int fds[2];
  if (!loop_init(&loop) || pipe2(fds, O_CLOEXEC) != 0) return state.SkipWithError("setup");
  int64_t reads = 0;
  Completion read{
      .op = {.tag = OperationTag::read, .read = {.fd = fds[0], .buffer = {.is_array = true}}},
      .userdata = &reads,
      .callback = count_and_rearm};
  loop_add(&loop, &read);
  char byte = 'x';
  // One byte goes in and one read takes it out, so the pipe neither fills nor leaves a byte that
  // would make the rearmed read ready again.
  for (auto _ : state) {
    (void)!write(fds[1], &byte, 1);
    (void)loop_run_once(&loop, 0);
  }
  state.SetItemsProcessed(reads);
  // The read is still armed here and loop_deinit walks the descriptor table, so it must come while
  // `read` is in scope.
  loop_deinit(&loop);
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(BM_LoopReadPass);

void BM_AsyncWakeup(benchmark::State& state) {
  Loop loop;
  Async async;
  if (!loop_init(&loop) || !async_init(&async)) return state.SkipWithError("setup");
  int64_t wakeups = 0;
  Completion wait{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&async)}},
                  .userdata = &wakeups,
                  .callback = count_and_rearm};
  loop_add(&loop, &wait);
  for (auto _ : state) {
    (void)async_notify(&async);
    (void)loop_run_once(&loop, 0);
  }
  state.SetItemsProcessed(wakeups);
  loop_deinit(&loop);
  async_deinit(&async);
}
BENCHMARK(BM_AsyncWakeup);

}  // namespace
}  // namespace plinket
