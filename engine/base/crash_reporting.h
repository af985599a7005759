// Start-up of crash capture on the "sentry-init" thread, and the two folders
// it uses for the life of the process.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

// Both paths live in one static buffer of this size, crash directory first.
inline constexpr size_t kCrashPathCapacity = 2048;

// Replaces both paths with `crash_dir`; longer than the buffer: OutOfMemory.
Result<void> crash_paths_set_crash_dir(std::string_view crash_dir);
// Puts the database path after the crash directory; OutOfMemory when the two
// together do not fit.
Result<void> crash_paths_set_database_dir(std::string_view database_dir);

// "plinket/crash" under the XDG state directory, once set.
std::string_view crash_directory();
// The reporter's database folder, once set.
std::string_view crash_database_directory();

// The thread body: names the thread, finds both folders and starts the
// reporter with the engine's transport, before-send hook and tags.
Result<void> crash_reporting_init(Allocator allocator, EnvMap environment);

}  // namespace plinket
