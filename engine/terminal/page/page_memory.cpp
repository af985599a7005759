#include "engine/terminal/page/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <bit>
#include <cstdint>
#include <cstring>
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
// Regions are shared by every page list of the process. A freed block stays
// mapped until its region has no live block left, since unmapping part of a
// huge page splits it; the next block is taken from such freed slots first,
// so a region holds at most four of them.
constexpr size_t kRegionBytes = 2u << 20;
constexpr size_t kBlocksPerRegion = kRegionBytes / kStandardBlockBytes;
static_assert(kStandardBlockBytes % kPageBlockAlign == 0);

// Each kind of region has its own carving: mappings the system may back
// with huge pages for blocks a growing history takes, and mappings of small
// pages for the first blocks of every screen, where a huge page would make
// one prompt's page cost 2 MiB.
enum class RegionKind : uint8_t { huge = 0, small = 1 };
constexpr size_t kRegionKinds = 2;

// In the slack past a region's last block.
struct RegionTail {
  uint8_t* prev = nullptr;  // regions with freed slots, most recent first
  uint8_t* next = nullptr;
  uint32_t live = 0;
  uint32_t freed = 0;  // a bit per slot freed and kept
};
static_assert(kBlocksPerRegion * kStandardBlockBytes + sizeof(RegionTail) <= kRegionBytes);

struct Carving {
  uint8_t* current = nullptr;  // the region new blocks are carved from
  size_t carved = 0;           // blocks of `current` handed out so far
};

struct Regions {
  std::mutex lock;
  Carving carvings[kRegionKinds];
  uint8_t* with_freed = nullptr;  // of either kind
};

// Never destroyed: page lists that outlive static destruction still free here.
Regions& regions() {
  static Regions& shared = *new Regions;
  return shared;
}

RegionTail& tail_of(uint8_t* region) {
  return *reinterpret_cast<RegionTail*>(region + kBlocksPerRegion * kStandardBlockBytes);
}

uint8_t* region_of(void* block) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kRegionBytes - 1));
}

bool carved(size_t size, size_t align) {
  return round_block(size) == kStandardBlockBytes && align <= kPageBlockAlign;
}

void link_freed(Regions& shared, uint8_t* region) {
  RegionTail& tail = tail_of(region);
  tail.prev = nullptr;
  tail.next = shared.with_freed;
  if (shared.with_freed != nullptr) tail_of(shared.with_freed).prev = region;
  shared.with_freed = region;
}

void unlink_freed(Regions& shared, uint8_t* region) {
  RegionTail& tail = tail_of(region);
  if (tail.prev != nullptr) {
    tail_of(tail.prev).next = tail.next;
  } else {
    shared.with_freed = tail.next;
  }
  if (tail.next != nullptr) tail_of(tail.next).prev = tail.prev;
}

uint8_t* reuse_freed(Regions& shared) {
  uint8_t* region = shared.with_freed;
  RegionTail& tail = tail_of(region);
  const auto slot = size_t(std::countr_zero(tail.freed));
  tail.freed &= tail.freed - 1;
  if (tail.freed == 0) unlink_freed(shared, region);
  ++tail.live;
  uint8_t* block = region + slot * kStandardBlockBytes;
  std::memset(block, 0, kStandardBlockBytes);
  return block;
}

// A freed slot of either kind comes first: its pages are there already.
void* carve_block(RegionKind kind) {
  Regions& shared = regions();
  std::lock_guard guard(shared.lock);
  if (shared.with_freed != nullptr) return reuse_freed(shared);
  Carving& carving = shared.carvings[static_cast<size_t>(kind)];
  if (carving.current == nullptr || carving.carved == kBlocksPerRegion) {
    uint8_t* region = map_aligned(kRegionBytes, kRegionBytes);
    if (region == nullptr) return nullptr;
    // A kernel without huge pages refuses either advice; small pages still
    // work. A system that gives huge pages unasked would back a small
    // region's first touch (its tail) with a whole one.
    (void)madvise(region, kRegionBytes, kind == RegionKind::huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    carving.current = region;
    carving.carved = 0;
  }
  uint8_t* region = carving.current;
  ++tail_of(region).live;
  return region + carving.carved++ * kStandardBlockBytes;
}

void free_carved(void* block) {
  Regions& shared = regions();
  std::lock_guard guard(shared.lock);
  uint8_t* region = region_of(block);
  RegionTail& tail = tail_of(region);
  if (--tail.live > 0) {
    if (tail.freed == 0) link_freed(shared, region);
    tail.freed |= 1u << ((static_cast<uint8_t*>(block) - region) / kStandardBlockBytes);
    return;
  }
  if (tail.freed != 0) unlink_freed(shared, region);
  for (Carving& carving : shared.carvings) {
    if (carving.current == region) carving.current = nullptr;
  }
  munmap(region, kRegionBytes);
}

// The allocator's context names the kind of region its standard blocks
// come from: null for huge pages, else small ones.
void* mmap_alloc(void* ctx, size_t size, size_t align) {
  if (size > SIZE_MAX - 2 * kPageBlockAlign) return nullptr;
  if (carved(size, align)) return carve_block(ctx == nullptr ? RegionKind::huge : RegionKind::small);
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

Allocator page_block_allocator_small_pages(const Allocator& page_allocator) {
  static constexpr RegionKind kSmall = RegionKind::small;
  if (page_allocator.vtable != &kMmapVTable) return page_allocator;
  return Allocator{const_cast<RegionKind*>(&kSmall), &kMmapVTable};
}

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
