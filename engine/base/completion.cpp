// Performing one ready operation, the names of completions and the error
// of a failed one.
#include "engine/base/completion.h"

#include <errno.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/operation_errno.h"

namespace plinket {

namespace {

constexpr std::string_view kScope = "libmurl_epoll";

// Indexed by the tag's value, so the order must follow OperationTag. The assertion below checks
// the count but not the order.
constexpr std::string_view kOperationNames[] = {
    "noop",   "accept",   "connect", "read",     "write", "pread",  "pwrite",  "send", "recv",
    "sendto", "recvfrom", "close",   "shutdown", "timer", "cancel", "eventfd", "proc",
};
static_assert(std::size(kOperationNames) == static_cast<size_t>(OperationTag::proc) + 1);

constexpr std::string_view kStateNames[] = {"dead", "adding", "deleting", "active"};

// Repeats a call that a signal interrupted before it did anything. `call` must report failure as a
// negative value with the reason in errno.
template <typename Call>
ssize_t retry_eintr(Call call) {
  ssize_t n;
  do {
    n = call();
  } while (n < 0 && errno == EINTR);
  return n;
}

// Reads errno, so it must directly follow the system call, with nothing between that could
// overwrite it.
Result<uint64_t> count_or_error(ssize_t n) {
  if (n < 0) return fail(completion_errno_error(errno));
  return static_cast<uint64_t>(n);
}

Result<uint64_t> perform_read(ReadOp& op, const epoll_event* event) {
  std::span<uint8_t> bytes = op.buffer.bytes();
  if (bytes.empty()) {
    // No buffer: the result is how much is ready to read.
    if (event == nullptr) return fail(Error::MissingEpollEvent);
    int available = 0;
    if (ioctl(op.fd, FIONREAD, &available) != 0) return fail(operation_errno_error(ErrnoOperation::read, errno));
    return static_cast<uint64_t>(available);
  }
  ssize_t n = retry_eintr([&] { return ::read(op.fd, bytes.data(), bytes.size()); });
  // The buffer is not empty here, so zero bytes means end of file. The other receiving operations
  // pass a zero count on as a plain value.
  if (n == 0) return fail(Error::Eof);
  if (n < 0) return fail(operation_errno_error(ErrnoOperation::read, errno));
  return static_cast<uint64_t>(n);
}

Result<uint64_t> perform_accept(AcceptOp& op) {
  // The kernel reads this length as the space available and overwrites it with the address's size.
  // Without the reset, a rearmed accept that last saw an IPv4 peer would offer 16 bytes, and a
  // 28-byte IPv6 address would be cut short.
  op.addr.len = sizeof(op.addr.v6);
  int flags = op.close_on_exec ? SOCK_CLOEXEC : 0;
  return count_or_error(
      retry_eintr([&] { return ::accept4(op.socket, &op.addr.any, &op.addr.len, flags); }));
}

// A non-blocking connect leaves its outcome in SO_ERROR, so readiness alone does not mean success.
// If the query itself fails, its errno is reported instead.
Result<uint64_t> perform_connect(ConnectOp& op) {
  int err = 0;
  socklen_t len = sizeof(err);
  if (getsockopt(op.socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) return fail(completion_errno_error(err));
  return 0;
}

Result<uint64_t> perform_eventfd(EventfdOp& op) {
  ssize_t n = retry_eintr([&] { return ::read(op.fd, &op.value, sizeof(op.value)); });
  if (n == sizeof(op.value)) return 0;
  // Someone else took the counter first: still a wake-up, with nothing to add.
  if (n < 0 && errno == EAGAIN) return 0;
  // A short read sets no errno, so EIO stands in for it.
  return fail(completion_errno_error(n < 0 ? errno : EIO));
}

// The exit status as a shell gives it: the exit code, or 128 + the signal
// that ended the child. Anything that is not a child's exit gives 0.
Result<uint64_t> perform_proc(ProcOp& op, const epoll_event* event) {
  if (event == nullptr) return fail(Error::MissingEpollEvent);
  siginfo_t info{};
  int rc = static_cast<int>(retry_eintr([&] {
    // WNOWAIT leaves the child waitable for its owner. WNOHANG returns at once if the child is
    // still running, and si_pid then stays 0, which the next check catches.
    return waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(op.pidfd), &info,
                  WEXITED | WNOHANG | WNOWAIT);
  }));
  if (rc != 0 || info.si_pid == 0) return 0;
  switch (info.si_code) {
    case CLD_EXITED:
      return static_cast<uint64_t>(info.si_status);
    case CLD_KILLED:
    case CLD_DUMPED:
      // A child killed by SIGKILL, signal 9, gives 137.
      return 128 + static_cast<uint64_t>(info.si_status);
    default:
      return 0;
  }
}

}  // namespace

int64_t timespec_ns(Timespec t) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t ns;
  // The multiplier is positive, so the sign of the seconds tells which bound was passed.
  if (__builtin_mul_overflow(t.sec, int64_t{1'000'000'000}, &ns)) return t.sec < 0 ? kMin : kMax;
  // An addition can overflow only in the direction of the added term, so here the sign of nsec
  // decides.
  if (__builtin_add_overflow(ns, t.nsec, &ns)) return t.nsec < 0 ? kMin : kMax;
  return ns;
}

// Adds whole seconds and remainders apart, so the nanosecond sum stays small. Division truncates
// toward zero, so a negative remainder borrows a second: 5 s 100000000 ns minus 200000000 ns gives
// -100000000, which becomes 4 s 900000000 ns. `ns` may be negative; the resulting nsec lies in 0
// to 999999999.
Timespec timespec_add_ns(Timespec t, int64_t ns) {
  int64_t total = t.nsec + ns % 1'000'000'000;
  int64_t sec = t.sec + ns / 1'000'000'000 + total / 1'000'000'000;
  total %= 1'000'000'000;
  if (total < 0) {
    total += 1'000'000'000;
    sec -= 1;
  }
  return Timespec{.sec = sec, .nsec = total};
}

std::string_view operation_name(OperationTag tag) {
  return kOperationNames[static_cast<size_t>(tag)];
}

std::string_view completion_state_name(CompletionState state) {
  // The mask keeps the index within the four names whatever value the state holds.
  return kStateNames[static_cast<size_t>(state) & 3];
}

Error completion_errno_error(int err) { return operation_errno_error(ErrnoOperation::completion, err); }

// Only performs the operation and returns its result; the completion's state, its stored result
// and its callback are left to the caller. `event` matters just to proc and to a read without a
// buffer, which fail with MissingEpollEvent when it is null. Accept, recvfrom and eventfd also
// write into the operation record.
CompletionResult completion_perform_syscall(Completion* c, const epoll_event* event) {
  Operation& op = c->op;
  Result<uint64_t> value = 0;
  switch (op.tag) {
    case OperationTag::accept:
      value = perform_accept(op.accept);
      break;
    case OperationTag::connect:
      value = perform_connect(op.connect);
      break;
    case OperationTag::read:
      value = perform_read(op.read, event);
      break;
    case OperationTag::write: {
      auto bytes = op.write.buffer.bytes();
      value = count_or_error(
          retry_eintr([&] { return ::write(op.write.fd, bytes.data(), bytes.size()); }));
      break;
    }
    case OperationTag::pread: {
      auto bytes = op.pread.buffer.bytes();
      value = count_or_error(retry_eintr([&] {
        return ::pread(op.pread.fd, bytes.data(), bytes.size(),
                       static_cast<off_t>(op.pread.offset));
      }));
      break;
    }
    case OperationTag::pwrite: {
      auto bytes = op.pwrite.buffer.bytes();
      value = count_or_error(retry_eintr([&] {
        return ::pwrite(op.pwrite.fd, bytes.data(), bytes.size(),
                        static_cast<off_t>(op.pwrite.offset));
      }));
      break;
    }
    case OperationTag::send: {
      auto bytes = op.send.buffer.bytes();
      // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error; without it SIGPIPE would
      // by default end the process.
      value = count_or_error(retry_eintr(
          [&] { return ::send(op.send.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }));
      break;
    }
    case OperationTag::recv: {
      auto bytes = op.recv.buffer.bytes();
      value = count_or_error(
          retry_eintr([&] { return ::recv(op.recv.socket, bytes.data(), bytes.size(), 0); }));
      break;
    }
    case OperationTag::sendto: {
      auto bytes = op.sendto.buffer.bytes();
      value = count_or_error(retry_eintr([&] {
        return ::sendto(op.sendto.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                        &op.sendto.addr.any, op.sendto.addr.len);
      }));
      break;
    }
    case OperationTag::recvfrom: {
      auto bytes = op.recvfrom.buffer.bytes();
      // Reset for the same reason as in accept: the kernel overwrites the length with each
      // sender's address size.
      op.recvfrom.addr.len = sizeof(op.recvfrom.addr.v6);
      value = count_or_error(retry_eintr([&] {
        return ::recvfrom(op.recvfrom.socket, bytes.data(), bytes.size(), 0, &op.recvfrom.addr.any,
                          &op.recvfrom.addr.len);
      }));
      break;
    }
    // Not retried on EINTR: Linux has already released the descriptor by then, and a second close
    // could hit one that another thread has just opened. The result is 0 whatever close returns.
    case OperationTag::close:
      ::close(op.close.fd);
      break;
    case OperationTag::eventfd:
      value = perform_eventfd(op.eventfd);
      break;
    case OperationTag::proc:
      value = perform_proc(op.proc, event);
      break;
    // These tags have no system call to perform here, so reaching this point is a caller's error
    // and ends the process after logging the name.
    case OperationTag::noop:
    case OperationTag::shutdown:
    case OperationTag::timer:
    case OperationTag::cancel:
      log_warn(kScope, "perform op={}", DotName{operation_name(op.tag)});
      std::abort();
  }
  return CompletionResult{.tag = op.tag, .present = true, .value = value};
}

}  // namespace plinket
