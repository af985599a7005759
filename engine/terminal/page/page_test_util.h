// Test helper: a page laid out in a block of its own.
#pragma once

#include <cstdint>
#include <span>

#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

struct TestPage {
  Allocator allocator = page_block_allocator();
  uint8_t* block = nullptr;
  uint64_t length = 0;
  Page page;

  explicit TestPage(const PageCapacity& capacity) {
    length = page_layout(capacity).total_size;
    block = static_cast<uint8_t*>(allocator.alloc(length, kPageBlockAlign));
    page = page_init(std::span<uint8_t>(block, length), capacity);
  }
  ~TestPage() { allocator.free(block, length, kPageBlockAlign); }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;
};

}  // namespace plinket::terminal
