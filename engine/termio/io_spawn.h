// Starting the threads of a surface's output path ("io-reader", "io-gather"):
// each gets a 16 MiB stack behind a 16 KiB guard.
#pragma once

#include <pthread.h>

#include <cstddef>

#include "engine/base/error.h"

namespace plinket::termio {

inline constexpr size_t kIoThreadStackSize = 16 * 1024 * 1024;
inline constexpr size_t kIoThreadGuardSize = 16 * 1024;

// SystemResources when the system refuses (EAGAIN, or attributes that
// cannot be set up), Unexpected for any other error. `arg` stays the
// caller's on failure.
Result<pthread_t> io_spawn_thread(void* (*body)(void*), void* arg);

}  // namespace plinket::termio
