// Handing back to the system the blocks that free() kept in a drawing
// thread's arena.
#pragma once

#include <malloc.h>

namespace plinket::renderer {

// Nothing under a sanitizer: its allocator keeps nothing in glibc's arenas,
// and glibc's own, never used there, would be set up by the first trim,
// which two renderer threads made at once and walked a half-made arena.
inline void renderer_trim_freed_memory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  malloc_trim(0);
#endif
}

}  // namespace plinket::renderer
