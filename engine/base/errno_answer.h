// The engine's error for a failed file-system call's errno, from one table.
// Each caller names the errnos it tells apart (any other is Unexpected to
// it) and, where an errno means something else to it, its own answer.
#pragma once

#include <span>

#include "engine/base/error.h"

namespace plinket {

struct ErrnoAnswer {
  int code = 0;
  Error error = Error::Unexpected;
};

// `own` first (its errnos need not be in `told_apart`), then the table for
// an errno in `told_apart`, else Unexpected.
Error errno_answer(int code, std::span<const int> told_apart, std::span<const ErrnoAnswer> own = {});

}  // namespace plinket
