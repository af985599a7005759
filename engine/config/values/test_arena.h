// An arena over the C heap for tests, released when the test ends.
#pragma once

#include "engine/config/values/arena.h"

namespace plinket::config {

struct TestArena {
  Arena arena;
  Allocator allocator = arena_allocator(arena);

  TestArena() = default;
  TestArena(const TestArena&) = delete;
  TestArena& operator=(const TestArena&) = delete;
  ~TestArena() { arena_deinit(arena); }
};

}  // namespace plinket::config
