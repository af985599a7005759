// The kitty images of the snapshot benchmark: transmitted as a program would
// send them, kitty graphics commands played through the VT stream, so that
// they land in the active screen's image storage with their placements.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

struct TerminalSnapshotBench;

inline constexpr size_t kKittyImageFileMaxBytes = 67108864;
inline constexpr size_t kKittyChunkChars = 4096;

// "kitty-images" images with ids 1 to N from the "kitty-image" PNG file or
// a generated pattern, each placed over min(cols, 40) by min(rows, 8)
// cells with the cursor moved below it. Errors are those of the image
// file, FileTooBig and OutOfMemory; what the handler refuses only shows in
// the stored count, which is logged when it falls short.
Result<void> snapshot_bench_fill_kitty_images(TerminalSnapshotBench& bench, terminal::Terminal& terminal);

}  // namespace plinket::bench
