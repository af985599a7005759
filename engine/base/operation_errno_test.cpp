/*
 * Checks the mapping against a separate copy of its expected results. Every errno in the copy is
 * tried with every operation, so a row answering for the wrong operation shows up as well as a
 * missing one. An errno is tried only if it is listed here, so a new row in the mapping needs an
 * entry in kCases too.
 */
#include "engine/base/operation_errno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <vector>

namespace plinket {
namespace {

struct Mapped {
  int code;
  Error error;
};

struct Case {
  ErrnoOperation operation;
  // A list only points at its elements. The braces in the initialiser of kCases give them the
  // lifetime of that array; a list assigned from braces later would dangle.
  std::initializer_list<Mapped> mapped;
  // Expected for any probed code not in mapped. For epoll_wait it equals the listed EPERM result,
  // AccessDenied, so that entry holds without a row of its own in the mapping.
  Error fallback;
};

// Each call's errors as its callers have always met them.
const Case kCases[] = {
    {ErrnoOperation::tty_open,
     {{ENXIO, Error::NoDevice},
      {ENOENT, Error::FileNotFound},
      {EACCES, Error::AccessDenied},
      {EPERM, Error::AccessDenied},
      {EMFILE, Error::ProcessFdQuotaExceeded},
      {ENFILE, Error::SystemFdQuotaExceeded}},
     Error::Unexpected},
    {ErrnoOperation::spawn,
     {{ENOENT, Error::FileNotFound},
      {EACCES, Error::AccessDenied},
      {EPERM, Error::AccessDenied},
      {ENOMEM, Error::OutOfMemory},
      {EAGAIN, Error::SystemResources}},
     Error::Unexpected},
    {ErrnoOperation::epoll_create,
     {{EMFILE, Error::ProcessFdQuotaExceeded}, {ENFILE, Error::SystemFdQuotaExceeded}},
     Error::Unexpected},
    {ErrnoOperation::epoll_wait,
     {{ENOMEM, Error::SystemResources},
      {ESRCH, Error::ProcessNotFound},
      {ENOENT, Error::EventNotFound},
      {EPERM, Error::AccessDenied}},
     Error::AccessDenied},
    {ErrnoOperation::epoll_add_wakeup,
     {{ENOMEM, Error::SystemResources},
      {ESRCH, Error::ProcessNotFound},
      {ENOENT, Error::EventNotFound},
      {EPERM, Error::EventNotFound}},
     Error::AccessDenied},
    {ErrnoOperation::fd_dup,
     {{EPERM, Error::PermissionDenied},
      {EDEADLK, Error::DeadLock},
      {EACCES, Error::Locked},
      {EAGAIN, Error::Locked},
      {EBUSY, Error::FileBusy},
      {EMFILE, Error::ProcessFdQuotaExceeded},
      {ENOLCK, Error::LockedRegionLimitExceeded}},
     Error::Unexpected},
    {ErrnoOperation::completion,
     {{EAGAIN, Error::MissingEpollEvent},
      {EACCES, Error::PermissionDenied},
      {EPERM, Error::PermissionDenied},
      {EPIPE, Error::BrokenPipe},
      {ECONNRESET, Error::ConnectionResetByPeer},
      {ECONNREFUSED, Error::ConnectionRefused},
      {EIO, Error::InputOutput},
      {ENOMEM, Error::SystemResources},
      {ENOBUFS, Error::SystemResources},
      {EMFILE, Error::ProcessFdQuotaExceeded},
      {ENFILE, Error::SystemFdQuotaExceeded}},
     Error::Unexpected},
    {ErrnoOperation::read,
     {{EAGAIN, Error::MissingEpollEvent},
      {EACCES, Error::PermissionDenied},
      {EPERM, Error::PermissionDenied}},
     Error::Unexpected},
};

// Every errno any call maps, and a few none does: an operation's row must
// not answer for another's errno.
std::vector<int> probed_codes() {
  // No case lists any of these six, so they expect the fallback under every operation.
  std::vector<int> codes = {0, EINTR, EBADF, EINVAL, ENOSPC, -1};
  for (const Case& c : kCases) {
    // Codes shared by several operations, such as EACCES, go in more than once, which only repeats
    // a check.
    for (const Mapped& m : c.mapped) codes.push_back(m.code);
  }
  return codes;
}

TEST(OperationErrnoTest, EachOperationMapsItsErrnosAndFallsBackForAnyOther) {
  for (const Case& c : kCases) {
    for (int code : probed_codes()) {
      // ECONNRESET, for example, is found under completion and expects ConnectionResetByPeer;
      // under tty_open it is not found and expects Unexpected.
      const auto* row = std::ranges::find(c.mapped, code, &Mapped::code);
      const Error expected = row != c.mapped.end() ? row->error : c.fallback;
      EXPECT_EQ(operation_errno_error(c.operation, code), expected)
          << "operation " << int(c.operation) << " errno " << code;
    }
  }
}

}  // namespace
}  // namespace plinket
