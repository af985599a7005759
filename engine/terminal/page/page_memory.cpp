#include "engine/terminal/page/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

#include "engine/terminal/page/page.h"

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

// A mapping of `length` bytes starting at a multiple of `alignment`: over-
// reserve so an aligned start exists, then unmap the slack.
uint8_t* map_aligned(size_t length, size_t alignment) {
  size_t page = system_page();
  size_t reserve = length + (alignment > page ? alignment - page : 0);
  void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + alignment - 1) / alignment * alignment;
  if (aligned > start) munmap(mapped, aligned - start);
  uintptr_t end = aligned + length;
  uintptr_t mapped_end = start + reserve;
  if (mapped_end > end) munmap(reinterpret_cast<void*>(end), mapped_end - end);
  return reinterpret_cast<uint8_t*>(aligned);
}

// Standard blocks are carved five to a 2 MiB region that the kernel may back
// with one huge page: a fresh block then costs one fault, not one per small
// page, which on a virtual machine is most of what filling a history costs.
// Regions are shared by every page list of the process; the count of live
// blocks sits in the slack past the last block, and the region is unmapped
// with its last block.
constexpr size_t kRegionBytes = 2u << 20;
constexpr size_t kBlocksPerRegion = kRegionBytes / kStandardBlockBytes;
static_assert(kBlocksPerRegion * kStandardBlockBytes + sizeof(size_t) <= kRegionBytes);
static_assert(kStandardBlockBytes % kPageBlockAlign == 0);

struct Regions {
  std::mutex lock;
  uint8_t* current = nullptr;  // the region blocks are carved from
  size_t carved = 0;           // blocks of `current` handed out so far
};

Regions& regions() {
  static Regions shared;
  return shared;
}

size_t& region_live(uint8_t* region) {
  return *reinterpret_cast<size_t*>(region + kBlocksPerRegion * kStandardBlockBytes);
}

uint8_t* region_of(void* block) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kRegionBytes - 1));
}

bool carved(size_t size, size_t align) {
  return round_block(size) == kStandardBlockBytes && align <= kPageBlockAlign;
}

void* carve_block() {
  Regions& shared = regions();
  std::lock_guard guard(shared.lock);
  if (shared.current == nullptr || shared.carved == kBlocksPerRegion) {
    uint8_t* region = map_aligned(kRegionBytes, kRegionBytes);
    if (region == nullptr) return nullptr;
    // A kernel without huge pages refuses; small pages still work.
    (void)madvise(region, kRegionBytes, MADV_HUGEPAGE);
    shared.current = region;
    shared.carved = 0;
  }
  uint8_t* region = shared.current;
  ++region_live(region);
  return region + shared.carved++ * kStandardBlockBytes;
}

void free_carved(void* block) {
  Regions& shared = regions();
  std::lock_guard guard(shared.lock);
  munmap(block, kStandardBlockBytes);
  uint8_t* region = region_of(block);
  if (--region_live(region) > 0) return;
  // Blocks freed before are unmapped already, and the system may have put
  // other mappings there since: only the uncarved rest is still the region's.
  size_t carved = kBlocksPerRegion;
  if (shared.current == region) {
    carved = shared.carved;
    shared.current = nullptr;
  }
  uint8_t* rest = region + carved * kStandardBlockBytes;
  munmap(rest, size_t(region + kRegionBytes - rest));
}

void* mmap_alloc(void*, size_t size, size_t align) {
  if (size > SIZE_MAX - 2 * kPageBlockAlign) return nullptr;
  if (carved(size, align)) return carve_block();
  return map_aligned(round_block(size), align < kPageBlockAlign ? kPageBlockAlign : align);
}

bool mmap_resize(void*, void*, size_t old_size, size_t, size_t new_size) {
  return round_block(old_size) == round_block(new_size);
}

void mmap_free(void*, void* ptr, size_t size, size_t align) {
  if (carved(size, align)) {
    free_carved(ptr);
  } else {
    munmap(ptr, round_block(size));
  }
}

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
