// The engine error for a failed file-system call's errno, and an errno's
// symbolic name as log lines and the child's messages print it.
#pragma once

#include <string_view>

#include "engine/base/error.h"

namespace plinket::termio {

Error errno_error(int code);

// A failed pipe's: ProcessFdQuotaExceeded, SystemFdQuotaExceeded or Unexpected.
Error pipe_errno_error(int code);

// "EBADF"; async-signal-safe.
std::string_view errno_name(int code);

// Without the leading E: "BADF".
std::string_view errno_name_short(int code);

}  // namespace plinket::termio
