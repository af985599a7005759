// The crash record: what the signal handler knows about a crash, written to
// the database folder as it stands in memory and turned into an event by the
// next sentry_init.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pkg/sentry/sentry.h"

namespace sentry {

inline constexpr char kCrashRecordMagic[8] = {'P', 'L', 'K', 'C', 'R', 'S', 'H', '1'};
inline constexpr size_t kCrashRecordMaxFrames = 128;
inline constexpr size_t kCrashRecordContextCapacity = 256;
inline constexpr size_t kCrashRecordScopeCapacity = 4096;
inline constexpr size_t kCrashRecordOsCapacity = 65;
inline constexpr size_t kCrashRecordImagePathCapacity = 512;
inline constexpr std::string_view kCrashRecordExtension = ".record";

// Invariants: frame_count <= kCrashRecordMaxFrames; context_size and
// scope_size within their capacities; os_release NUL-terminated; scope a run
// of NUL-terminated strings: the release, then tag keys and values in turn.
// frames[0] is the innermost frame. image_path NUL-terminated, empty when
// the program's image is unknown; otherwise image_start <= image_end.
struct CrashRecord {
  char magic[8];
  uint32_t record_size;  // sizeof(CrashRecord): a record of another layout is refused
  int32_t signal;
  int32_t code;
  uint32_t frame_count;
  uint64_t fault_address;
  int64_t time_seconds;
  int64_t time_nanoseconds;
  uint64_t frames[kCrashRecordMaxFrames];
  uint32_t context_size;
  uint32_t scope_size;
  uint8_t context[kCrashRecordContextCapacity];
  char os_release[kCrashRecordOsCapacity];
  char scope[kCrashRecordScopeCapacity];
  // The program's own image, so that the frames inside it can be named
  // afterwards: the addresses it spans and its load bias (the runtime address
  // less the file's: zero for a program linked at a fixed address).
  uint64_t image_start;
  uint64_t image_end;
  uint64_t image_bias;
  char image_path[kCrashRecordImagePathCapacity];
};

// The record held by `bytes`, or nothing when they are not exactly one whole
// record of this layout.
std::optional<CrashRecord> crash_record_read(std::span<const char> bytes);

// The fatal event the record describes (null when memory runs out).
sentry_value_t crash_record_event(const CrashRecord& record);

}  // namespace sentry
