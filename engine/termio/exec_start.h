// Turning the prepared Exec into a running child on a pseudo-terminal: the
// input files, the pty, the fork, the io-reader, the exit watch, the termios
// poll and the configured initial input, in that order. Called once, first
// thing on the io thread.
#pragma once

#include "engine/base/error.h"

namespace plinket::termio {

struct Termio;
struct IoThread;
struct IoThreadData;

inline constexpr size_t kInputFileMax = 10 * 1024 * 1024;

// InputNotFound (nothing started), OpenptyFailed, OutOfMemory,
// SystemResources, Unexpected, InputFailed (the child was started and has
// been stopped), or the quit pipe's ProcessFdQuotaExceeded and
// SystemFdQuotaExceeded. The input list is consumed on every path.
Result<void> exec_start(Termio& termio, IoThread& io, IoThreadData& data);

}  // namespace plinket::termio
