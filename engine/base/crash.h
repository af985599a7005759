// Crash capture: a reporter that keeps crash reports on the local disk only,
// started on a thread of its own so that start-up never waits for it.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

// Starts the "sentry-init" thread (16 MiB stack, 16 KiB guard) that runs
// crash_reporting_init with its own copy of the environment.
Result<pthread_t> crash_thread_start(Allocator allocator, EnvMap environment);

// Waits for the thread and closes the reporter.
void crash_thread_join_and_close(pthread_t thread);

}  // namespace plinket
