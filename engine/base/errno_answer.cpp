/*
 * Turns an errno into an engine error by asking the caller's own answers first and the shared
 * table second. The table is consulted only for an errno the caller listed, so a caller gets no
 * shared answer it did not ask for.
 */
#include "engine/base/errno_answer.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace plinket {

namespace {

// The answers the callers share.
constexpr auto kAnswers = std::to_array<ErrnoAnswer>({
    {ENOENT, Error::FileNotFound},
    {EACCES, Error::AccessDenied},
    {EPERM, Error::AccessDenied},
    {EROFS, Error::AccessDenied},
    {EISDIR, Error::IsDir},
    {ENOTDIR, Error::NotDir},
    {ELOOP, Error::SymLinkLoop},
    {ENAMETOOLONG, Error::NameTooLong},
    {EMFILE, Error::ProcessFdQuotaExceeded},
    {ENFILE, Error::SystemFdQuotaExceeded},
    {ENOMEM, Error::SystemResources},
    {ENOSPC, Error::NoSpaceLeft},
    {EDQUOT, Error::NoSpaceLeft},
    {EIO, Error::InputOutput},
    {EINVAL, Error::InvalidArgument},
});

// Returns a pointer into the given span, or null when no entry has the code.
const ErrnoAnswer* find(std::span<const ErrnoAnswer> answers, int code) {
  auto found = std::ranges::find(answers, code, &ErrnoAnswer::code);
  return found == answers.end() ? nullptr : &*found;
}

}  // namespace

Error errno_answer(int code, std::span<const int> told_apart, std::span<const ErrnoAnswer> own) {
  if (const ErrnoAnswer* mine = find(own, code)) return mine->error;
  // This check comes before the table lookup: EISDIR is in the table, yet a caller that did not
  // list it gets Unexpected.
  if (std::ranges::find(told_apart, code) == told_apart.end()) return Error::Unexpected;
  const ErrnoAnswer* shared = find(kAnswers, code);
  return shared != nullptr ? shared->error : Error::Unexpected;
}

}  // namespace plinket
