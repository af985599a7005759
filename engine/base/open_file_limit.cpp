/*
 * Raises this process's soft RLIMIT_NOFILE through a pair of get and set function pointers. A
 * finite hard limit is tried directly; under an infinite one, bisection looks for the largest soft
 * value the kernel takes.
 */
#include "engine/base/open_file_limit.h"

#include <sys/resource.h>

namespace plinket {

namespace {

constexpr uint64_t kBisectCeiling = 1u << 20;

bool system_get(FileLimit* out) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  *out = FileLimit{limit.rlim_cur, limit.rlim_max};
  return true;
}

bool system_set(FileLimit value) {
  struct rlimit limit {};
  limit.rlim_cur = value.soft;
  limit.rlim_max = value.hard;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace

FileLimitCalls system_file_limit_calls() { return FileLimitCalls{system_get, system_set}; }

std::optional<FileLimit> open_file_limit_raise(const FileLimitCalls& calls) {
  FileLimit found;
  if (!calls.get(&found)) {
    log_warn("os", "failed to query file handle limit, may limit max windows");
    return std::nullopt;
  }
  if (found.soft >= found.hard) return found;
  if (found.hard != RLIM_INFINITY) {
    calls.set(FileLimit{found.hard, found.hard});
    return found;
  }
  // low is a limit already in force, high one taken as refused. A refused set changes nothing, so
  // the process ends at low. From 256 the first try is 524416.
  uint64_t low = found.soft;
  uint64_t high = kBisectCeiling;
  while (low + 1 < high) {
    uint64_t mid = low + (high - low) / 2;
    if (calls.set(FileLimit{mid, found.hard})) low = mid;
    else high = mid;
  }
  return found;
}

}  // namespace plinket
