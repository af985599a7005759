#include "OrvaneApp/base/CodePages.h"

#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

// The dispatch libraries of OpenGL rewrite their own entry points as
// contexts change; what they hold is left to them.
bool patchesItsCode(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return file.starts_with("libGL") || file.starts_with("libEGL") || file.starts_with("libOpenGL");
}

struct Walk {
  int pagemap = -1;
  uintptr_t page = 0;
  uintptr_t vdso = 0;
  size_t released = 0;
  std::vector<uint64_t> entries;
};

// A page mapped and not the file's, or swapped out, is a private copy.
bool privateCopy(uint64_t entry) {
  constexpr uint64_t kPresent = 1ULL << 63, kSwapped = 1ULL << 62, kFileOrShared = 1ULL << 61;
  return (entry & kSwapped) != 0 || ((entry & kPresent) != 0 && (entry & kFileOrShared) == 0);
}

void release(Walk& walk, uintptr_t from, uintptr_t to) {
  if (from < to && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0)
    walk.released += to - from;
}

// Unmaps the file's pages among [from, to), in runs between private copies.
void releaseRange(Walk& walk, uintptr_t from, uintptr_t to) {
  if (from >= to) return;
  const size_t pages = (to - from) / walk.page;
  walk.entries.resize(pages);
  const auto bytes = ssize_t(pages * sizeof(uint64_t));
  if (pread(walk.pagemap, walk.entries.data(), size_t(bytes), off_t(from / walk.page * sizeof(uint64_t))) !=
      bytes) {
    return;
  }
  uintptr_t run = from;
  for (size_t i = 0; i < pages; ++i) {
    if (!privateCopy(walk.entries[i])) continue;
    const uintptr_t address = from + i * walk.page;
    release(walk, run, address);
    run = address + walk.page;
  }
  release(walk, run, to);
}

int releaseObject(dl_phdr_info* info, size_t, void* data) {
  auto& walk = *static_cast<Walk*>(data);
  if (info->dlpi_name != nullptr && patchesItsCode(info->dlpi_name)) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0) continue;
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    // The kernel's own page of code is no file's.
    if ((begin & ~(walk.page - 1)) == walk.vdso) return 0;
    // Whole pages the file backs only: a segment's first and last may hold
    // another's bytes.
    releaseRange(walk, (begin + walk.page - 1) & ~(walk.page - 1),
                 (begin + header.p_filesz) & ~(walk.page - 1));
  }
  return 0;
}

}  // namespace

size_t releaseReadOnlyFilePages() {
  Walk walk{.pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC),
            .page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)),
            .vdso = getauxval(AT_SYSINFO_EHDR)};
  if (walk.pagemap < 0) return 0;
  dl_iterate_phdr(releaseObject, &walk);
  close(walk.pagemap);
  return walk.released;
}

}  // namespace orvane
