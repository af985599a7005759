// Where glibc's allocator takes large blocks from: a mapping of their own,
// or its arenas. The process maps blocks of a frame's size apart for its
// whole life; a window that repaints a large part of itself many times a
// second keeps them in the arenas while it is open.
#pragma once

namespace orvane::platform {

// Under a sanitizer glibc's allocator is not the one in use.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
inline constexpr bool kGlibcAllocator = true;
#else
inline constexpr bool kGlibcAllocator = false;
#endif

// For the process's life, from its start.
void mapLargeBlocksApart();

// While one lives, blocks up to a few MiB (a moving picture's frames, and
// the toolkit's picture of each frame's changed part) come from the arenas
// and stay there once freed; when the last one goes, the bounds are as
// before and what the arenas kept goes back to the system.
class FrameBlocksKept {
 public:
  FrameBlocksKept();
  ~FrameBlocksKept();
  FrameBlocksKept(const FrameBlocksKept&) = delete;
  FrameBlocksKept& operator=(const FrameBlocksKept&) = delete;
};

}  // namespace orvane::platform
