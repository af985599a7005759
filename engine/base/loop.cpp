// The epoll backend of `Loop`: starting and stopping completions, the
// descriptor table that shares one epoll registration among the completions
// on a descriptor, and the passes of loop_run_once.
#include "engine/base/loop.h"

#include <errno.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/base/operation_errno.h"

namespace plinket {

namespace {

constexpr std::string_view kScope = "libmurl_epoll";
constexpr int kMaxEvents = 256;
constexpr uint64_t kWakeupKey = UINT64_MAX;
constexpr uint32_t kReadReady = EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP;
constexpr uint32_t kWriteReady = EPOLLOUT | EPOLLHUP | EPOLLERR;

static_assert(std::is_standard_layout_v<Completion>);

// --- queues -----------------------------------------------------------------

void queue_push(CompletionQueue* queue, Completion* c) {
  c->next = nullptr;
  if (queue->tail != nullptr) {
    queue->tail->next = c;
  } else {
    queue->head = c;
  }
  queue->tail = c;
}

Completion* queue_pop(CompletionQueue* queue) {
  Completion* c = queue->head;
  if (c == nullptr) return nullptr;
  queue->head = c->next;
  if (queue->head == nullptr) queue->tail = nullptr;
  c->next = nullptr;
  return c;
}

bool queue_empty(const CompletionQueue& queue) { return queue.head == nullptr; }

std::atomic_ref<Completion*> result_link(Completion* c) {
  return std::atomic_ref<Completion*>(c->next);
}

void results_init(PoolResults* queue) {
  queue->stub.next = nullptr;
  queue->head = &queue->stub;
  queue->tail.store(&queue->stub);
}

void results_push(PoolResults* queue, Completion* c) {
  result_link(c).store(nullptr, std::memory_order_relaxed);
  Completion* prev = queue->tail.exchange(c, std::memory_order_acq_rel);
  result_link(prev).store(c, std::memory_order_release);
}

// Null when empty, or when a producer has taken the tail but not yet linked
// (its wake-up follows, and the next pass takes it).
Completion* results_pop(PoolResults* queue) {
  Completion* head = queue->head;
  Completion* next = result_link(head).load(std::memory_order_acquire);
  if (head == &queue->stub) {
    if (next == nullptr) return nullptr;
    queue->head = next;
    head = next;
    next = result_link(head).load(std::memory_order_acquire);
  }
  if (next != nullptr) {
    queue->head = next;
    return head;
  }
  if (head != queue->tail.load(std::memory_order_acquire)) return nullptr;
  results_push(queue, &queue->stub);
  next = result_link(head).load(std::memory_order_acquire);
  if (next == nullptr) return nullptr;
  queue->head = next;
  return head;
}

// --- time -------------------------------------------------------------------

Timespec monotonic_now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Timespec{.sec = ts.tv_sec, .nsec = ts.tv_nsec};
}

// Rounded up and at least 1: a timer fires only once its deadline has
// passed, so a shorter wait would end a blocking pass before it fires.
int ms_until(Timespec deadline, Timespec now) {
  int64_t ms = (timespec_ns(deadline) - timespec_ns(now) + 999'999) / 1'000'000;
  if (ms < 1) return 1;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// --- errors -----------------------------------------------------------------

// A completion whose registration failed gets the error its operation gives
// for that errno.
Error registration_error(int err) {
  if (err == ENOSPC) return Error::SystemResources;
  return completion_errno_error(err);
}

// --- operations -------------------------------------------------------------

bool uses_fd_table(OperationTag tag) {
  switch (tag) {
    case OperationTag::accept:
    case OperationTag::connect:
    case OperationTag::read:
    case OperationTag::write:
    case OperationTag::pread:
    case OperationTag::pwrite:
    case OperationTag::send:
    case OperationTag::recv:
    case OperationTag::sendto:
    case OperationTag::recvfrom:
    case OperationTag::eventfd:
    case OperationTag::proc:
      return true;
    default:
      return false;
  }
}

// The readiness a descriptor operation waits for.
uint32_t op_side(const Completion* c) {
  switch (c->op.tag) {
    case OperationTag::connect:
    case OperationTag::write:
    case OperationTag::pwrite:
    case OperationTag::send:
    case OperationTag::sendto:
      return EPOLLOUT;
    default:
      return EPOLLIN;
  }
}

int op_fd(const Completion* c) {
  const Operation& op = c->op;
  switch (op.tag) {
    case OperationTag::accept:
      return op.accept.socket;
    case OperationTag::connect:
      return op.connect.socket;
    case OperationTag::read:
      return op.read.fd;
    case OperationTag::write:
      return op.write.fd;
    case OperationTag::pread:
      return op.pread.fd;
    case OperationTag::pwrite:
      return op.pwrite.fd;
    case OperationTag::send:
      return op.send.socket;
    case OperationTag::recv:
      return op.recv.socket;
    case OperationTag::sendto:
      return op.sendto.socket;
    case OperationTag::recvfrom:
      return op.recvfrom.socket;
    case OperationTag::eventfd:
      return op.eventfd.fd;
    case OperationTag::proc:
      return op.proc.pidfd;
    default:
      return -1;
  }
}

void close_pidfd(Completion* c) {
  if (c->op.tag != OperationTag::proc || c->op.proc.pidfd < 0) return;
  close(c->op.proc.pidfd);
  c->op.proc.pidfd = -1;
}

void count_active(Loop* loop, Completion* c) {
  loop->active += 1;
  c->state = CompletionState::active;
}

void finish(Loop* loop, Completion* c, Result<uint64_t> value) {
  c->result = CompletionResult{.tag = c->op.tag, .present = true, .value = value};
  queue_push(&loop->completions, c);
}

// --- the descriptor table ---------------------------------------------------

Completion*& fd_bucket(Loop* loop, int fd) {
  return loop->fd_buckets[static_cast<uint32_t>(fd) % kLoopFdBuckets];
}

uint64_t event_key(int fd, uint32_t serial) {
  return static_cast<uint64_t>(static_cast<uint32_t>(fd)) | (static_cast<uint64_t>(serial) << 32);
}

struct FdState {
  bool registered = false;
  uint32_t events = 0;
  uint32_t serial = 0;
};

// The registration of `fd` as the table knows it.
FdState fd_state(Loop* loop, int fd) {
  FdState state;
  for (Completion* c = fd_bucket(loop, fd); c != nullptr; c = c->fd_next) {
    if (op_fd(c) != fd) continue;
    state.registered = true;
    state.events |= op_side(c);
    state.serial = c->fd_serial;
  }
  if (loop->parked.valid && loop->parked.fd == fd) {
    state.registered = true;
    state.events |= loop->parked.events;
    state.serial = loop->parked.serial;
  }
  return state;
}

int epoll_apply(Loop* loop, int op, int fd, uint32_t events, uint32_t serial) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = event_key(fd, serial);
  return epoll_ctl(loop->epoll_fd, op, fd, &event) == 0 ? 0 : errno;
}

uint32_t next_serial(Loop* loop) {
  loop->fd_serial += 1;
  return loop->fd_serial;
}

void fd_stamp(Loop* loop, int fd, uint32_t serial) {
  for (Completion* c = fd_bucket(loop, fd); c != nullptr; c = c->fd_next) {
    if (op_fd(c) == fd) c->fd_serial = serial;
  }
  if (loop->parked.valid && loop->parked.fd == fd) loop->parked.serial = serial;
}

void fd_chain(Loop* loop, Completion* c, uint32_t serial) {
  c->fd_serial = serial;
  c->registered = true;
  c->fd_next = nullptr;
  Completion** link = &fd_bucket(loop, op_fd(c));
  while (*link != nullptr) link = &(*link)->fd_next;
  *link = c;
}

void fd_unchain(Loop* loop, Completion* c) {
  Completion** link = &fd_bucket(loop, op_fd(c));
  while (*link != nullptr && *link != c) link = &(*link)->fd_next;
  if (*link != nullptr) *link = c->fd_next;
  c->fd_next = nullptr;
  c->registered = false;
}

// Joins the completion to its descriptor's registration: 0 or an errno.
int fd_link(Loop* loop, Completion* c) {
  int fd = op_fd(c);
  if (fd < 0) return EBADF;
  FdState state = fd_state(loop, fd);
  uint32_t want = state.events | op_side(c);
  uint32_t serial = state.serial;
  int err = 0;
  if (!state.registered) {
    serial = next_serial(loop);
    err = epoll_apply(loop, EPOLL_CTL_ADD, fd, want, serial);
    if (err == EEXIST) err = epoll_apply(loop, EPOLL_CTL_MOD, fd, want, serial);
  } else if (want != state.events) {
    err = epoll_apply(loop, EPOLL_CTL_MOD, fd, want, serial);
    if (err == ENOENT) {
      // The descriptor was closed under its completions and the number reused.
      serial = next_serial(loop);
      err = epoll_apply(loop, EPOLL_CTL_ADD, fd, want, serial);
      if (err == 0) fd_stamp(loop, fd, serial);
    }
  }
  if (err != 0) return err;
  fd_chain(loop, c, serial);
  return 0;
}

// Brings the registration of `fd`, which asked for `before`, down to what
// its completions still want. Errors mean the descriptor is gone already.
void fd_update(Loop* loop, int fd, uint32_t before) {
  FdState state = fd_state(loop, fd);
  if (!state.registered) {
    epoll_apply(loop, EPOLL_CTL_DEL, fd, 0, 0);
  } else if (state.events != before) {
    epoll_apply(loop, EPOLL_CTL_MOD, fd, state.events, state.serial);
  }
}

void fd_unlink(Loop* loop, Completion* c) {
  int fd = op_fd(c);
  uint32_t before = fd_state(loop, fd).events;
  fd_unchain(loop, c);
  fd_update(loop, fd, before);
  close_pidfd(c);
}

// --- starting and stopping --------------------------------------------------

void start_waiting(Loop* loop, Completion* c) {
  int err = fd_link(loop, c);
  if (err == 0) return;
  if (err == EPERM) {
    // Not pollable (a regular file, a directory): such a file is always ready.
    epoll_event ready{};
    ready.events = EPOLLIN | EPOLLOUT;
    c->result = completion_perform_syscall(c, &ready);
    queue_push(&loop->completions, c);
    return;
  }
  close_pidfd(c);
  finish(loop, c, fail(registration_error(err)));
}

void pool_task_run(Task* task) {
  auto* pool_task = reinterpret_cast<PoolTask*>(task);
  auto* c = reinterpret_cast<Completion*>(reinterpret_cast<char*>(pool_task) -
                                          offsetof(Completion, pool_task));
  Loop* loop = pool_task->loop;
  c->result = completion_perform_syscall(c, nullptr);
  // Once pushed, the loop may finish the completion and be torn down before
  // the notify; the pin keeps its eventfd until the notify is done.
  async_pin(&loop->wakeup);
  results_push(&loop->pool_results, c);
  (void)async_notify(&loop->wakeup);
  async_unpin(&loop->wakeup);
}

void start_on_pool(Loop* loop, Completion* c) {
  count_active(loop, c);
  if (loop->thread_pool == nullptr) {
    finish(loop, c, fail(Error::ThreadPoolRequired));
    return;
  }
  c->pool_task.loop = loop;
  c->pool_task.task = Task{.next = nullptr, .callback = pool_task_run};
  thread_pool_schedule(loop->thread_pool, task_list_from(&c->pool_task.task));
}

int shutdown_how(ShutdownHow how) {
  switch (how) {
    case ShutdownHow::receive:
      return SHUT_RD;
    case ShutdownHow::send:
      return SHUT_WR;
    case ShutdownHow::both:
      return SHUT_RDWR;
  }
  return SHUT_RDWR;
}

void start_connect(Loop* loop, Completion* c) {
  ConnectOp& op = c->op.connect;
  int rc;
  do {
    rc = ::connect(op.socket, &op.addr.any, op.addr.len);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    finish(loop, c, 0);
  } else if (errno == EAGAIN || errno == EINPROGRESS) {
    start_waiting(loop, c);
  } else {
    finish(loop, c, fail(completion_errno_error(errno)));
  }
}

void start_proc(Loop* loop, Completion* c) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, c->op.proc.pid, 0));
  if (pidfd < 0) {
    finish(loop, c, fail(errno == ESRCH ? Error::ProcessNotFound : completion_errno_error(errno)));
    return;
  }
  c->op.proc.pidfd = pidfd;
  start_waiting(loop, c);
}

// Only what the loop still holds can be stopped: a descriptor wait or a
// timer. A completion whose result is already queued, or that runs on the
// pool, finishes as it is.
void completion_stop(Loop* loop, Completion* c) {
  if (c->run_on_pool || !c->registered) return;
  if (c->op.tag == OperationTag::timer) {
    timer_heap_remove(&loop->timers, c);
    c->registered = false;
    TimerOp& timer = c->op.timer;
    if (timer.has_reset) {
      timer.next = timer.reset;
      timer.has_reset = false;
      loop->active -= 1;
      c->state = CompletionState::adding;
      queue_push(&loop->submissions, c);
    } else {
      finish(loop, c, static_cast<uint64_t>(TimerTrigger::cancel));
    }
    return;
  }
  if (!uses_fd_table(c->op.tag)) return;
  loop->active -= 1;
  c->state = CompletionState::deleting;
  queue_push(&loop->submissions, c);
}

// --- the passes -------------------------------------------------------------

void apply_cancellations(Loop* loop) {
  while (Completion* c = queue_pop(&loop->cancellations)) {
    Completion* target = c->op.cancel.target;
    if (target != nullptr) {
      if (target->state == CompletionState::adding) {
        // A timer added again while an older cancel was on its way keeps
        // its reset, as an armed one does.
        if (target->op.tag == OperationTag::timer && target->op.timer.has_reset) {
          target->op.timer.next = target->op.timer.reset;
          target->op.timer.has_reset = false;
        } else {
          target->state = CompletionState::dead;
        }
      } else if (target->state == CompletionState::active) {
        completion_stop(loop, target);
      }
    }
    finish(loop, c, 0);
  }
}

void drain_submissions(Loop* loop) {
  while (Completion* c = queue_pop(&loop->submissions)) {
    switch (c->state) {
      case CompletionState::adding:
        loop_add_completion(loop, c);
        break;
      case CompletionState::deleting:
        if (c->registered) fd_unlink(loop, c);
        finish(loop, c, fail(Error::Canceled));
        break;
      case CompletionState::dead:
        // Cancelled before it started: it ends here, without a callback.
        break;
      case CompletionState::active:
        log_error(kScope, "invalid state in submission queue state={}",
                  DotName{completion_state_name(c->state)});
        break;
    }
  }
}

// Whether cancels were still on their way to `timer`; they no longer reach
// it: their callbacks run as usual, with nothing to stop.
bool detach_cancels(Loop* loop, const Completion* timer) {
  bool found = false;
  for (CompletionQueue* queue : {&loop->submissions, &loop->cancellations}) {
    for (Completion* c = queue->head; c != nullptr; c = c->next) {
      if (c->op.tag != OperationTag::cancel || c->op.cancel.target != timer) continue;
      c->op.cancel.target = nullptr;
      found = true;
    }
  }
  return found;
}

// A timer fires only at its latest deadline: a reset or a cancel still on
// its way supersedes a firing that came first.
bool fire_timers(Loop* loop) {
  bool fired = false;
  int64_t now = timespec_ns(loop->now);
  while (Completion* t = loop->timers.root) {
    if (timespec_ns(t->op.timer.next) >= now) break;
    timer_heap_pop(&loop->timers);
    TimerOp& timer = t->op.timer;
    if (timer.has_reset && timespec_ns(timer.reset) >= now) {
      // It waits for the reset's deadline, where the cancel, once it
      // lands, finds it.
      timer.next = timer.reset;
      timer_heap_insert(&loop->timers, t);
      continue;
    }
    // A reset whose deadline has come too is served by this firing.
    const bool cancelled = detach_cancels(loop, t) && !timer.has_reset;
    timer.has_reset = false;
    if (cancelled) {
      t->registered = false;
      finish(loop, t, static_cast<uint64_t>(TimerTrigger::cancel));
      continue;
    }
    t->registered = false;
    t->state = CompletionState::dead;
    loop->active -= 1;
    fired = true;
    CompletionResult result{.tag = OperationTag::timer,
                            .present = true,
                            .value = static_cast<uint64_t>(TimerTrigger::expiration)};
    if (t->callback(t->userdata, loop, t, result) == CallbackAction::rearm &&
        t->state == CompletionState::dead) {
      loop_add_completion(loop, t);
    }
  }
  return fired;
}

void take_pool_results(Loop* loop) {
  while (Completion* c = results_pop(&loop->pool_results)) queue_push(&loop->completions, c);
}

// Runs the callbacks queued when the step began; later ones wait a pass.
// After a disarm the completion is not touched: its callback may free it.
bool run_completions(Loop* loop) {
  CompletionQueue batch = loop->completions;
  loop->completions = {};
  bool ran = false;
  while (Completion* c = queue_pop(&batch)) {
    ran = true;
    bool was_active = c->state == CompletionState::active;
    c->state = CompletionState::dead;
    CallbackAction action = c->callback(c->userdata, loop, c, c->result);
    if (was_active) loop->active -= 1;
    if (action == CallbackAction::rearm && c->state == CompletionState::dead) {
      c->state = CompletionState::adding;
      queue_push(&loop->submissions, c);
    }
  }
  return ran;
}

// Performs and calls back the first ready completion of one side of `fd`.
// It leaves the table during its callback, which may free or restart it;
// the registration stays in place meanwhile, parked under its descriptor.
void fire_ready(Loop* loop, int fd, uint32_t serial, uint32_t side, const epoll_event& event) {
  Completion* ready = nullptr;
  uint32_t events = 0;
  for (Completion* c = fd_bucket(loop, fd); c != nullptr; c = c->fd_next) {
    if (op_fd(c) != fd) continue;
    events |= op_side(c);
    if (ready == nullptr && c->fd_serial == serial && op_side(c) == side &&
        c->state == CompletionState::active) {
      ready = c;
    }
  }
  if (ready == nullptr) return;
  fd_unchain(loop, ready);
  loop->parked = ParkedRegistration{.valid = true, .fd = fd, .serial = serial, .events = events};
  bool is_proc = ready->op.tag == OperationTag::proc;
  ready->state = CompletionState::dead;
  CompletionResult result = completion_perform_syscall(ready, &event);
  CallbackAction action = ready->callback(ready->userdata, loop, ready, result);
  ParkedRegistration parked = loop->parked;
  loop->parked = {};
  if (action == CallbackAction::rearm && ready->state == CompletionState::dead) {
    ready->state = CompletionState::active;
    fd_chain(loop, ready, parked.serial);
    return;
  }
  loop->active -= 1;
  fd_update(loop, fd, parked.events);
  if (is_proc) close(fd);
}

void dispatch(Loop* loop, const epoll_event& event) {
  if (event.data.u64 == kWakeupKey) {
    ssize_t n;
    do {
      n = read(async_fd(&loop->wakeup), &loop->wakeup_buffer, sizeof(loop->wakeup_buffer));
    } while (n < 0 && errno == EINTR);
    return;
  }
  int fd = static_cast<int>(static_cast<uint32_t>(event.data.u64));
  auto serial = static_cast<uint32_t>(event.data.u64 >> 32);
  if ((event.events & kReadReady) != 0) fire_ready(loop, fd, serial, EPOLLIN, event);
  if ((event.events & kWriteReady) != 0) fire_ready(loop, fd, serial, EPOLLOUT, event);
}

Result<void> run_once(Loop* loop, uint32_t wait) {
  if (!loop->flags.initialised) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeupKey;
    if (epoll_ctl(loop->epoll_fd, EPOLL_CTL_ADD, async_fd(&loop->wakeup), &event) != 0) {
      return fail(operation_errno_error(ErrnoOperation::epoll_add_wakeup, errno));
    }
    loop->flags.initialised = true;
  }

  apply_cancellations(loop);
  drain_submissions(loop);

  epoll_event events[kMaxEvents];
  uint32_t may_block = wait;
  while (true) {
    if (loop->flags.stopped) return {};
    loop->now = monotonic_now();
    if (queue_empty(loop->completions) && (loop->active == 0 || (wait != 0 && may_block == 0))) {
      break;
    }

    if (fire_timers(loop)) may_block = 0;
    take_pool_results(loop);
    bool ran = run_completions(loop);

    // Work queued for the next run (a cancel, a completion submitted from a
    // callback) must not wait behind a blocking epoll_wait.
    bool queued = !queue_empty(loop->submissions) || !queue_empty(loop->cancellations);
    int timeout = 0;
    if (!ran && !queued && may_block != 0) {
      timeout =
          loop->timers.root != nullptr ? ms_until(loop->timers.root->op.timer.next, loop->now) : -1;
    }
    int n;
    do {
      n = epoll_wait(loop->epoll_fd, events, kMaxEvents, timeout);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return fail(operation_errno_error(ErrnoOperation::epoll_wait, errno));
    for (int i = 0; i < n; ++i) dispatch(loop, events[i]);

    if (timeout == 0) may_block = 0;
    if (wait == 0) break;
  }
  return {};
}

}  // namespace

Result<void> loop_init(Loop* loop) {
  int fd = epoll_create1(EPOLL_CLOEXEC);
  if (fd < 0) return fail(operation_errno_error(ErrnoOperation::epoll_create, errno));
  if (Result<void> wakeup = async_init(&loop->wakeup); !wakeup) {
    close(fd);
    return wakeup;
  }
  loop->active = 0;
  loop->submissions = {};
  loop->cancellations = {};
  loop->completions = {};
  loop->timers = {};
  loop->thread_pool = nullptr;
  results_init(&loop->pool_results);
  loop->epoll_fd = fd;
  loop->wakeup_buffer = 0;
  loop->flags = {};
  loop->fd_buckets.fill(nullptr);
  loop->fd_serial = 0;
  loop->parked = {};
  loop->now = monotonic_now();
  return {};
}

void loop_deinit(Loop* loop) {
  // The pidfds of process waits still armed are the loop's own.
  for (Completion*& head : loop->fd_buckets) {
    for (Completion* c = head; c != nullptr; c = c->fd_next) close_pidfd(c);
    head = nullptr;
  }
  if (loop->epoll_fd >= 0) close(loop->epoll_fd);
  loop->epoll_fd = -1;
  async_deinit(&loop->wakeup);
}

void loop_add(Loop* loop, Completion* c) {
  // A timer added again after it ended is a new registration, which
  // cancels of the old one do not reach.
  if (c->op.tag == OperationTag::timer && c->state == CompletionState::dead) detach_cancels(loop, c);
  c->state = CompletionState::adding;
  queue_push(&loop->submissions, c);
}

void loop_add_completion(Loop* loop, Completion* c) {
  c->result = CompletionResult{};
  if (c->run_on_pool) {
    start_on_pool(loop, c);
    return;
  }
  switch (c->op.tag) {
    case OperationTag::noop:
      c->state = CompletionState::dead;
      return;
    case OperationTag::timer:
      count_active(loop, c);
      timer_heap_insert(&loop->timers, c);
      c->registered = true;
      return;
    case OperationTag::cancel:
      count_active(loop, c);
      queue_push(&loop->cancellations, c);
      return;
    case OperationTag::close:
      count_active(loop, c);
      close(c->op.close.fd);
      finish(loop, c, 0);
      return;
    case OperationTag::shutdown: {
      count_active(loop, c);
      int rc = ::shutdown(c->op.shutdown.socket, shutdown_how(c->op.shutdown.how));
      finish(loop, c, rc == 0 ? Result<uint64_t>(0) : fail(completion_errno_error(errno)));
      return;
    }
    case OperationTag::connect:
      count_active(loop, c);
      start_connect(loop, c);
      return;
    case OperationTag::proc:
      count_active(loop, c);
      start_proc(loop, c);
      return;
    default:
      count_active(loop, c);
      start_waiting(loop, c);
      return;
  }
}

Result<void> loop_run_once(Loop* loop, uint32_t wait) {
  if (loop->flags.stopped) return {};
  if (loop->flags.running) return fail(Error::NestedRunsNotAllowed);
  loop->flags.running = true;
  Result<void> result = run_once(loop, wait);
  loop->flags.running = false;
  return result;
}

Result<void> loop_run_until_done(Loop* loop) {
  while (!loop->flags.stopped &&
         (loop->active > 0 || !queue_empty(loop->submissions) || !queue_empty(loop->completions))) {
    if (Result<void> result = loop_run_once(loop, 1); !result) return result;
  }
  return {};
}

void loop_stop(Loop* loop) { loop->flags.stopped = true; }

}  // namespace plinket
