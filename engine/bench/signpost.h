// Signpost intervals on Linux: the system's signposts have no counterpart
// here, so intervals are kept by an in-process recorder that tests and a
// benchmark driver read, timed with the uptime clock that stops in sleep
// (CLOCK_MONOTONIC_RAW), and marked with the USDT probes
// plinket:interval_begin and plinket:interval_end (the interval's id and
// name) for the tracing tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plinket::macos {
struct OsLog;
}

namespace plinket::bench {

// Nanoseconds of CLOCK_MONOTONIC_RAW; 0 when the clock cannot be read.
uint64_t signpost_uptime_ns();

// The identifier of the intervals made for one object.
inline uint64_t signpost_id_from_pointer(const void* pointer) { return uint64_t(uintptr_t(pointer)); }

// The category is copied (cut at 31 bytes): the log handle may be gone
// before the record is read.
struct SignpostRecord {
  uint64_t id = 0;
  char category[32] = {};
  std::string_view name;   // a literal of the caller's
  std::string_view image;  // the file that holds the engine, or empty
  uint64_t begin_ns = 0;
  uint64_t end_ns = 0;
  bool ended = false;

  std::string_view category_name() const { return {category}; }
};

void signpost_interval_begin(const macos::OsLog* log, uint64_t id, std::string_view name);
// Closes the newest open interval of that log, id and name.
void signpost_interval_end(const macos::OsLog* log, uint64_t id, std::string_view name);

// The recorder keeps the newest kSignpostRecorderCapacity intervals.
inline constexpr size_t kSignpostRecorderCapacity = 64;
size_t signpost_recorder_count();
// Oldest first; `index` below the count.
SignpostRecord signpost_recorder_at(size_t index);
void signpost_recorder_clear();

}  // namespace plinket::bench
