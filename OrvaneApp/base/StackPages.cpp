#include "OrvaneApp/base/StackPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace orvane {

namespace {

// The start of the mapping holding `address`, from the process's own map.
uintptr_t mappingStart(uintptr_t address) {
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return 0;
  uintptr_t found = 0;
  unsigned long start = 0, end = 0;
  char line[512];
  while (found == 0 && std::fgets(line, sizeof line, maps) != nullptr) {
    if (std::sscanf(line, "%lx-%lx", &start, &end) == 2 && start <= address && address < end) found = start;
  }
  std::fclose(maps);
  return found;
}

}  // namespace

size_t releaseStackPagesBelow(size_t keep) {
  volatile char here = 0;
  const auto frame = reinterpret_cast<uintptr_t>(&here);
  const uintptr_t low = mappingStart(frame);
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (low == 0 || frame - low <= keep) return 0;
  // Below this frame lies only what deeper calls left behind.
  const uintptr_t high = (frame - keep) & ~(page - 1);
  if (high <= low || madvise(reinterpret_cast<void*>(low), high - low, MADV_DONTNEED) != 0) return 0;
  return high - low;
}

}  // namespace orvane
