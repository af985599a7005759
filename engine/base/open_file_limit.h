// Raising the open-file limit at start, so that many terminals (each with a
// pty, pipes and event descriptors) fit.
#pragma once

#include <optional>

#include "engine/base/global_state.h"

namespace plinket {

// The system calls the raise goes through; tests replace them.
struct FileLimitCalls {
  bool (*get)(FileLimit* out);
  bool (*set)(FileLimit limit);
};

FileLimitCalls system_file_limit_calls();

// Raises the soft limit as far as allowed; returns the limits found before.
std::optional<FileLimit> open_file_limit_raise(const FileLimitCalls& calls);

}  // namespace plinket
