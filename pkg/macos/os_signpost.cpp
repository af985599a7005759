/*
 * Writes events into a ring of records in a shared file mapping. The first call of either public
 * function maps the file and the result is kept, failure included, so later changes to the
 * environment have no effect. Each event claims its own index with an atomic increment, and old
 * records are overwritten once the ring is full.
 */
#include "pkg/macos/os_signpost.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace plinket::macos {

namespace {

// Mapped once for the process's life; a file of another size or layout is
// not written into.
SignpostFile* map_named_file() {
  const char* path = std::getenv("PLINKET_SIGNPOST_FILE");
  if (path == nullptr || *path == '\0') return nullptr;
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status{};
  void* mapped = MAP_FAILED;
  // Touching mapped pages beyond a shorter file's end would raise SIGBUS.
  if (fstat(fd, &status) == 0 && static_cast<size_t>(status.st_size) == sizeof(SignpostFile)) {
    mapped = mmap(nullptr, sizeof(SignpostFile), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (mapped == MAP_FAILED) return nullptr;
  auto* file = static_cast<SignpostFile*>(mapped);
  if (file->magic == kSignpostFileMagic) return file;
  munmap(mapped, sizeof(SignpostFile));
  return nullptr;
}

SignpostFile* mapped_file() {
  static SignpostFile* const file = map_named_file();
  return file;
}

}  // namespace

bool os_signpost_enabled() { return mapped_file() != nullptr; }

void os_signpost_emit(Signpost station, const void* id, uint64_t value) {
  SignpostFile* file = mapped_file();
  if (file == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  const uint64_t index = file->next.fetch_add(1, std::memory_order_relaxed);
  SignpostFileRecord& record = file->records[index % kSignpostFileCapacity];
  // Zero marks the record as being rewritten; the fence keeps the new fields from becoming visible
  // ahead of it.
  record.sequence.store(0, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  record.ns = uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
  record.id = reinterpret_cast<uintptr_t>(id);
  record.value = value;
  record.station = static_cast<uint32_t>(station);
  // Index 8192 reuses slot 0 with sequence 8193, so a reader can tell it from index 0, whose
  // sequence was 1.
  record.sequence.store(index + 1, std::memory_order_release);
}

}  // namespace plinket::macos
