// Page memory from the operating system: blocks are whole multiples of
// 16 KiB, 16 KiB aligned, and zero when fresh. A released standard block
// stays mapped; the kernel may reclaim its pages until they are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"

namespace plinket::terminal {

inline constexpr size_t kPageBlockAlign = 16384;

// An allocator backed by mmap: sizes round up to 16 KiB, alignments up to
// any power of two are honoured, memory comes zeroed. Standard blocks share
// 2 MiB mappings that the system may back with huge pages, so the first
// write to one maps the whole mapping in one fault; a freed standard block
// is kept for the next one while its mapping has live blocks.
Allocator page_block_allocator();

// The page allocator's blocks from mappings the system keeps to small
// pages, for the few blocks every screen takes at its start; any other
// allocator as it is. Blocks of both free alike.
Allocator page_block_allocator_small_pages(const Allocator& page_allocator);

// Lets the system take the block's pages back while the mapping stays
// (MADV_FREE). The block must already be zero: a page the kernel keeps
// reads back as it was, a page it reclaims reads back as zero. Returns 0
// or the error number.
int page_memory_release(uint8_t* block, size_t length);

// Tells the system a released block is in use again. Linux needs nothing:
// writing to a page takes it back.
inline void page_memory_reuse(uint8_t*, size_t) {}

// Maps the first `length` bytes of a fresh block in one call, where a first
// write to each system page would fault once per page. Best effort: where
// the system cannot, the pages fault in as they are written.
void page_memory_populate(uint8_t* block, size_t length);

// Returns a non-standard block to the page allocator; length 0 is nothing.
void page_memory_free(const Allocator& page_allocator, std::span<uint8_t> block);

}  // namespace plinket::terminal
