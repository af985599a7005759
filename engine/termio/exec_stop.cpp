/*
 * Ends a surface's child and tells the host of it, along two paths. When the exit watch fires, the
 * callback reaps the child, records its exit code and runtime, and reports them at once or from a
 * timer that waits for the last output. When the surface stops first, the child gets one hang-up
 * and a background thread repeats it until the child is reaped or killed. The paths meet in
 * data.exited and exec.process: a pid reaped or handed over is forgotten, so later calls signal
 * nothing.
 */
#include "engine/termio/exec_stop.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/termio/errno_error.h"
#include "engine/base/loop.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/app_warmup.h"
#include "engine/termio/io_pending_message.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/io_timers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

// False when the sleep itself failed.
bool sleep_ns(int64_t ns) {
  timespec left{.tv_sec = ns / 1'000'000'000, .tv_nsec = ns % 1'000'000'000};
  // nanosleep stores the time still to go in left, so a sleep cut short by a signal resumes with
  // the rest instead of starting over.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when the child is gone (reaped now or before) or cannot be checked.
bool child_reaped(pid_t pid) {
  int status = 0;
  pid_t rc;
  do rc = waitpid(pid, &status, WNOHANG);
  while (rc < 0 && errno == EINTR);
  // 0 means the child still runs. Its pid means reaped now, and -1, such as ECHILD after an
  // earlier reap, also counts as gone so that hang_up stops.
  return rc != 0;
}

void reap_blocking(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// A child that fails setsid stays in our group for good; past the bound it
// is signalled alone. Returns the group to signal, 0 for the pid alone, or
// -1 when there is nothing to signal.
pid_t child_group(pid_t pid) {
  pid_t own = getpgid(0);
  int64_t deadline = monotonic_ns() + kOwnGroupBoundNs;
  pid_t group = getpgid(pid);
  // killpg on our own group would signal this process too, hence the wait. A failed lookup gives
  // -1 and leaves the loop with errno still set for the checks below.
  while (group == own && group > 0) {
    if (monotonic_ns() >= deadline) {
      log_warn(kScope, "pgid is still our own after {} ms, signalling pid={} alone",
               kOwnGroupBoundNs / 1'000'000, pid);
      return 0;
    }
    log_warn(kScope, "pgid is our own, retrying");
    (void)sleep_ns(kRetryStepNs);
    group = getpgid(pid);
  }
  if (group == 0 || (group < 0 && errno == ESRCH)) return -1;
  if (group < 0) {
    log_warn(kScope, "error getting pgid for kill");
    return -1;
  }
  return group;
}

int send_signal(pid_t group, pid_t pid, int signal) { return group > 0 ? killpg(group, signal) : kill(pid, signal); }

void hang_up(pid_t group, pid_t pid) {
  int64_t deadline = monotonic_ns() + kHangupBoundNs;
  while (true) {
    // EPERM does not end the loop: the child is still checked below and meets the SIGKILL at the
    // bound.
    if (send_signal(group, pid, SIGHUP) < 0 && errno != EPERM) {
      log_warn(kScope, "error killing process group pgid={} err={}", group > 0 ? group : pid, errno_name(errno));
      log_error(kScope, "error sending SIGHUP to command, may hang: {}", Error::KillFailed);
      return;
    }
    if (child_reaped(pid)) return;
    if (monotonic_ns() >= deadline) {
      log_warn(kScope, "command still running {} ms after SIGHUP, sending SIGKILL pgid={}",
               kHangupBoundNs / 1'000'000, group > 0 ? group : pid);
      (void)send_signal(group, pid, SIGKILL);
      reap_blocking(pid);
      return;
    }
    if (!sleep_ns(kRetryStepNs)) {
      log_error(kScope, "error sending SIGHUP to command, may hang: {}", Error::Unexpected);
      return;
    }
  }
}

void kill_group_of(pid_t pid) {
  pid_t group = child_group(pid);
  if (group >= 0) hang_up(group, pid);
}

void* reaper_main(void* argument) {
  SignalStack stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "io-reaper");
  // The pid travels in the pointer's own value, so the thread depends on no memory of its starter.
  kill_group_of(static_cast<pid_t>(reinterpret_cast<intptr_t>(argument)));
  signal_stack_remove(stack);
  return nullptr;
}

void send_child_exited(IoThreadData* data) {
  io_pending_push(data->loop, data->pending_exit, data->termio->app,
                  runtime::surface_message_child_exited(data->exit_code, data->exit_runtime_ms));
}

CallbackAction exit_wait_callback(void* userdata, Loop* loop, Completion* completion, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  // A cancelled timer sends nothing, while a failed one falls through to the send, so the host is
  // told even when no further look is possible.
  if (result.value && completion_result_trigger(result) == TimerTrigger::cancel) return CallbackAction::disarm;
  if (result.value && !data->output_ended.load(std::memory_order_acquire) &&
      monotonic_ns() < data->exit_wait_deadline_ns) {
    completion->op.timer.next = timespec_add_ns(loop->now, kExitOutputStepNs);
    return CallbackAction::rearm;
  }
  send_child_exited(data);
  return CallbackAction::disarm;
}

}  // namespace

int64_t monotonic_ns() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

CallbackAction io_process_exit_callback(void* userdata, Loop*, Completion* completion, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  uint32_t exit_code = 1;
  if (result.value) {
    exit_code = static_cast<uint32_t>(*result.value);
    reap_blocking(completion->op.proc.pid);
  } else {
    // Without a status the host still learns of the end, as a failure.
    log_warn(kScope, "process exit watch failed, reporting exit code 1 err={}", result.value.error());
  }
  // exec_stop reads this and forgets the pid unsignalled, since the system may give a reaped pid
  // to another process.
  data->exited = true;
  const int64_t now = monotonic_ns();
  const int64_t elapsed = now - data->start_ns;
  data->exit_code = exit_code;
  // Whole milliseconds, rounded down: 2'500'000 ns gives 2. The check keeps a negative difference
  // from turning into a huge unsigned value.
  data->exit_runtime_ms = elapsed > 0 ? static_cast<uint64_t>(elapsed) / 1'000'000 : 0;
  if (data->output_ended.load(std::memory_order_acquire) || !data->reader_started) {
    send_child_exited(data);
  } else {
    data->exit_wait_deadline_ns = now + kExitOutputBoundNs;
    io_timer_start(*data, data->exit_wait, kExitOutputStepNs, exit_wait_callback);
  }
  return CallbackAction::disarm;
}

void exec_kill_process_group(Exec& exec) {
  // kill would take pid 0 as our whole group and -1 as every process we may signal, so such a pid
  // is dropped unsignalled.
  if (!exec.process || exec.process->pid <= 0) {
    exec.process.reset();
    return;
  }
  kill_group_of(exec.process->pid);
  exec.process.reset();
}

void exec_release_process_group(Exec& exec) {
  if (!exec.process || exec.process->pid <= 0) {
    exec.process.reset();
    return;
  }
  const pid_t pid = exec.process->pid;
  // Forgotten before the thread starts, so exec_deinit after exec_stop finds no child and starts
  // no second reaper.
  exec.process.reset();
  // The program hears the hang-up before its terminal goes, as when the
  // close waited for its end.
  const pid_t group = getpgid(pid);
  // A child still in our group gets no signal here; the reaper first waits for it to leave.
  if (group > 0 && group != getpgid(0)) (void)killpg(group, SIGHUP);
  if (runtime::app_spawn_background_thread(reaper_main, reinterpret_cast<void*>(static_cast<intptr_t>(pid)))) return;
  log_warn(kScope, "no thread to end the command on, ending it here pid={}", pid);
  kill_group_of(pid);
}

void exec_stop(Exec& exec, IoThreadData& data) {
  if (data.exited) exec.process.reset();
  exec_release_process_group(exec);
  if (data.quit_pipe >= 0) {
    ssize_t n;
    // The byte ends the reading even when a leftover process holds the pty open. EPIPE below means
    // the read end is already closed, so nobody is left to tell.
    do n = write(data.quit_pipe, "x", 1);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EPIPE) {
      log_warn(kScope, "error writing to read thread quit pipe err={}", errno_name(errno));
    }
  }
  if (data.reader_started) {
    pthread_join(data.reader, nullptr);
    // Cleared so that a second stop does not join the same thread again.
    data.reader_started = false;
  }
}

void exec_deinit(Exec& exec) {
  exec_release_process_group(exec);
  if (exec.pty) pty_close(*exec.pty);
  exec.pty.reset();
}

}  // namespace plinket::termio
