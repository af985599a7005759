#include "platform/foundation/AllocatorBounds.h"

#include <malloc.h>

namespace orvane::platform {

namespace {

constexpr int kMappedFrom = 512 * 1024;
constexpr int kTrimmedFrom = 1024 * 1024;
// A changed part of a window at twice the scale, and its free top kept.
constexpr int kKeptMappedFrom = 4 * 1024 * 1024;
constexpr int kKeptTrimmedFrom = 8 * 1024 * 1024;

// Main thread only, as the windows that hold one are.
int keepers = 0;

void setBounds(int mappedFrom, int trimmedFrom) {
  mallopt(M_MMAP_THRESHOLD, mappedFrom);
  mallopt(M_TRIM_THRESHOLD, trimmedFrom);
}

}  // namespace

// A block of at least 512 KiB (a frame's pixels, the driver's textures and
// its binning of a frame) is a mapping of its own: pages never written are
// never resident, and all of it goes back as it is freed. glibc would
// raise that bound to the largest block freed, and later such blocks would
// come from the arenas, zeroed in full and kept there once freed: about
// 1.5 MiB of a window with one terminal. Smaller blocks made and freed
// often (the view's 128 KiB tiles, GTK's picture of a frame's changed
// part) stay in the arenas. Setting the bound fixes glibc's trim bound at
// 128 KiB, so the free top such a block leaves went back to the system at
// each free, and the next block's pages were mapped and faulted in again
// (a moving welcome window: a tenth of its time); the top is kept up to a
// largest such block and glibc's top pad.
void mapLargeBlocksApart() {
  if (kGlibcAllocator) setBounds(kMappedFrom, kTrimmedFrom);
}

// Mapped apart, each frame of a large change (the welcome stage's columns
// panning, 900 KiB at scale 1) was a new mapping whose pages were faulted
// in as GTK cleared it and unmapped as it went: a quarter of such a
// window's time.
FrameBlocksKept::FrameBlocksKept() {
  if (kGlibcAllocator && keepers++ == 0) setBounds(kKeptMappedFrom, kKeptTrimmedFrom);
}

FrameBlocksKept::~FrameBlocksKept() {
  if (!kGlibcAllocator || --keepers != 0) return;
  setBounds(kMappedFrom, kTrimmedFrom);
  malloc_trim(0);
}

}  // namespace orvane::platform
