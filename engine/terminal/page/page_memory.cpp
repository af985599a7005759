#include "engine/terminal/page/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace plinket::terminal {

namespace {

size_t round_block(size_t size) {
  if (size == 0) return kPageBlockAlign;
  return (size + kPageBlockAlign - 1) / kPageBlockAlign * kPageBlockAlign;
}

size_t system_page() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

void* mmap_alloc(void*, size_t size, size_t align) {
  if (size > SIZE_MAX - 2 * kPageBlockAlign) return nullptr;
  size_t length = round_block(size);
  size_t alignment = align < kPageBlockAlign ? kPageBlockAlign : align;
  size_t page = system_page();
  // Over-reserve so an aligned start exists, then unmap the slack.
  size_t reserve = length + (alignment > page ? alignment - page : 0);
  void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + alignment - 1) / alignment * alignment;
  if (aligned > start) munmap(mapped, aligned - start);
  uintptr_t end = aligned + length;
  uintptr_t mapped_end = start + reserve;
  if (mapped_end > end) munmap(reinterpret_cast<void*>(end), mapped_end - end);
  return reinterpret_cast<void*>(aligned);
}

bool mmap_resize(void*, void*, size_t old_size, size_t, size_t new_size) {
  return round_block(old_size) == round_block(new_size);
}

void mmap_free(void*, void* ptr, size_t size, size_t) { munmap(ptr, round_block(size)); }

constexpr AllocatorVTable kMmapVTable = {mmap_alloc, mmap_resize, mmap_free};

}  // namespace

Allocator page_block_allocator() { return Allocator{nullptr, &kMmapVTable}; }

int page_memory_release(uint8_t* block, size_t length) {
  if (madvise(block, length, MADV_FREE) == 0) return 0;
  return errno;
}

void page_memory_populate(uint8_t* block, size_t length) {
  (void)madvise(block, length, MADV_POPULATE_WRITE);
}

void page_memory_free(const Allocator& page_allocator, std::span<uint8_t> block) {
  if (block.empty()) return;
  page_allocator.free(block.data(), block.size(), kPageBlockAlign);
}

}  // namespace plinket::terminal
