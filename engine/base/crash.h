// Crash capture: a reporter that keeps crash reports on the local disk only,
// started on a thread of its own so that start-up never waits for it. Engine
// threads register what they are, so that a crash on them says so.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

namespace runtime {
struct SurfaceSize;
}

// Starts the "sentry-init" thread (16 MiB stack, 16 KiB guard) that runs
// crash_reporting_init with its own copy of the environment.
Result<pthread_t> crash_thread_start(Allocator allocator, EnvMap environment);

// Waits, at most `limit`, until that thread has started the reporter, which
// hands over the crashes of earlier runs as reports; true when it has.
bool crash_thread_wait_settled(std::chrono::milliseconds limit);

// Waits for the thread and closes the reporter.
void crash_thread_join_and_close(pthread_t thread);

enum class CrashThreadKind : uint8_t { main = 0, renderer = 1, io = 2 };

std::string_view crash_thread_kind_name(CrashThreadKind kind);

// The calling thread's crash context. Invariant: `size` is not null while
// `set`; the surface keeps the record alive while its threads run.
struct CrashContext {
  bool set = false;
  CrashThreadKind kind = CrashThreadKind::main;
  const runtime::SurfaceSize* size = nullptr;
};

void crash_context_set(CrashThreadKind kind, const runtime::SurfaceSize* size);
void crash_context_clear();
CrashContext crash_context_current();

struct CrashGridSize {
  uint16_t columns = 1;
  uint16_t rows = 1;
};

// Columns and rows that fit inside the padding, each at least 1.
CrashGridSize crash_context_grid_size(const runtime::SurfaceSize& size);

}  // namespace plinket
