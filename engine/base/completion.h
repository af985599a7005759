// The caller-owned operation records of a `Loop`: one `Completion` per
// operation (a timer, a read, a wait on an eventfd, a child's exit ...), with
// the callback that receives its result and decides whether it stays armed.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/thread_pool.h"

struct epoll_event;

namespace plinket {

struct Loop;
struct Completion;

// A point on the monotonic clock (CLOCK_MONOTONIC).
struct Timespec {
  int64_t sec;
  int64_t nsec;
};

// Nanoseconds since the clock's origin, saturating at the int64 bounds.
int64_t timespec_ns(Timespec t);
Timespec timespec_add_ns(Timespec t, int64_t ns);

enum class OperationTag : uint8_t {
  noop,
  accept,
  connect,
  read,
  write,
  pread,
  pwrite,
  send,
  recv,
  sendto,
  recvfrom,
  close,
  shutdown,
  timer,
  cancel,
  eventfd,
  proc,
};

std::string_view operation_name(OperationTag tag);

// The operation records below sit in one union, so they are trivial
// aggregates: a field not given is zero.

// Either the inline array or the caller's slice, as `is_array` says.
struct ReadBuffer {
  uint8_t* slice_data;
  size_t slice_len;
  bool is_array;
  std::array<uint8_t, 32> array;

  std::span<uint8_t> bytes() {
    return is_array ? std::span<uint8_t>(array) : std::span<uint8_t>(slice_data, slice_len);
  }
};

inline ReadBuffer read_buffer_slice(std::span<uint8_t> slice) {
  return ReadBuffer{.slice_data = slice.data(), .slice_len = slice.size()};
}

// Either the first `array_len` bytes of the inline array or the caller's slice.
struct WriteBuffer {
  const uint8_t* slice_data;
  size_t slice_len;
  bool is_array;
  uint8_t array_len;
  std::array<uint8_t, 32> array;

  std::span<const uint8_t> bytes() const {
    return is_array ? std::span<const uint8_t>(array.data(), array_len)
                    : std::span<const uint8_t>(slice_data, slice_len);
  }
};

inline WriteBuffer write_buffer_slice(std::span<const uint8_t> slice) {
  return WriteBuffer{.slice_data = slice.data(), .slice_len = slice.size()};
}

// An IPv4 or IPv6 socket address; `len` is 16 or 28.
struct SocketAddress {
  union {
    sockaddr any;
    sockaddr_in v4;
    sockaddr_in6 v6;
  };
  socklen_t len;
};

enum class ShutdownHow : uint8_t { receive, send, both };

struct AcceptOp {
  int socket;
  SocketAddress addr;  // receives the peer's address
  bool close_on_exec;
};
struct ConnectOp {
  int socket;
  SocketAddress addr;
};
struct ReadOp {
  int fd;
  ReadBuffer buffer;
};
struct WriteOp {
  int fd;
  WriteBuffer buffer;
};
struct PreadOp {
  int fd;
  ReadBuffer buffer;
  uint64_t offset;
};
struct PwriteOp {
  int fd;
  WriteBuffer buffer;
  uint64_t offset;
};
struct SendOp {
  int socket;
  WriteBuffer buffer;
};
struct RecvOp {
  int socket;
  ReadBuffer buffer;
};
struct SendtoOp {
  int socket;
  WriteBuffer buffer;
  SocketAddress addr;
};
struct RecvfromOp {
  int socket;
  ReadBuffer buffer;
  SocketAddress addr;  // receives the sender's address
};
struct CloseOp {
  int fd;
};
struct ShutdownOp {
  int socket;
  ShutdownHow how;
};
// `next` is the deadline. A cancel of an armed timer with `has_reset` set
// moves the timer to `reset` instead of ending it. A timer fires only at its
// latest deadline: when `next` passes while that cancel is on its way, the
// firing moves to `reset`, and a plain cancel on its way ends the timer
// instead of the firing. The heap links belong to the loop's timer heap.
struct TimerOp {
  Timespec next;
  bool has_reset;
  Timespec reset;
  Completion* heap_child;
  Completion* heap_sibling;
  Completion* heap_prev;  // parent for a first child, else the left sibling
};
struct CancelOp {
  Completion* target;
};
// Waits until the eventfd is readable and takes its counter into `value`.
struct EventfdOp {
  int fd;
  uint64_t value;
};
// Waits for the exit of process `pid` through a pidfd the loop opens when it
// starts the completion. The child is left unreaped, so that its owner's own
// wait still finds it.
struct ProcOp {
  pid_t pid;
  int pidfd;  // the loop's own
};

struct Operation {
  OperationTag tag = OperationTag::noop;
  union {
    struct {
    } noop;
    AcceptOp accept;
    ConnectOp connect;
    ReadOp read;
    WriteOp write;
    PreadOp pread;
    PwriteOp pwrite;
    SendOp send;
    RecvOp recv;
    SendtoOp sendto;
    RecvfromOp recvfrom;
    CloseOp close;
    ShutdownOp shutdown;
    TimerOp timer;
    CancelOp cancel;
    EventfdOp eventfd;
    ProcOp proc;
  };
};

enum class TimerTrigger : uint64_t { expiration = 0, cancel = 1 };

// What an operation gave, by tag: accept the new socket; read, write and
// their kin the byte count; timer a TimerTrigger; proc the exit code, which
// for a child ended by a signal is 128 + the signal number, as a shell
// reports it (never 0, which would read as a clean exit); connect, close,
// shutdown, cancel and eventfd 0. Errors are names of the engine's error set.
struct CompletionResult {
  OperationTag tag = OperationTag::noop;
  bool present = false;
  Result<uint64_t> value = 0;
};

inline TimerTrigger completion_result_trigger(const CompletionResult& result) {
  return static_cast<TimerTrigger>(result.value.value_or(0));
}

enum class CallbackAction : uint8_t { disarm = 0, rearm = 1 };

using CompletionCallback = CallbackAction (*)(void* userdata, Loop* loop, Completion* completion,
                                              CompletionResult result);

// dead 0, adding 1, deleting 2, active 3.
enum class CompletionState : uint8_t { dead = 0, adding = 1, deleting = 2, active = 3 };

std::string_view completion_state_name(CompletionState state);

// The pool's task node of a completion marked `run_on_pool`.
struct PoolTask {
  Task task;
  Loop* loop = nullptr;
};

// Owned by the caller; must not be freed or moved while adding, active or
// deleting. Its callback runs with the state dead, so the callback may free
// it (on disarm) or start it again. `next`, `fd_next`, `fd_serial` and
// `registered` belong to the loop: `next` links the loop queue that holds it,
// `fd_next` the chain of completions waiting on descriptors, `registered`
// says it is in that table or in the timer heap, and `fd_serial` names the
// epoll registration it shares with the other completions on its descriptor.
struct Completion {
  Operation op;
  void* userdata = nullptr;
  CompletionCallback callback = nullptr;
  Completion* next = nullptr;
  CompletionResult result;
  CompletionState state = CompletionState::dead;
  bool run_on_pool = false;
  PoolTask pool_task;
  Completion* fd_next = nullptr;
  uint32_t fd_serial = 0;
  bool registered = false;
};

// Performs a ready operation once (EINTR retried). `event` is the readiness
// the loop saw, absent for work done on the thread pool.
CompletionResult completion_perform_syscall(Completion* completion, const epoll_event* event);

// The error name of a failed data operation's errno.
Error completion_errno_error(int err);

}  // namespace plinket
