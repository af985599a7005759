// The renderer's warm-up: once per process, on a short-lived thread, the
// pipelines a terminal's first frame draws with are linked on the
// process's first GPU device before any surface has it, so that the first
// frame finds them in the share group; the driver's compiler is let go
// again. Nothing else is built: the other pipelines are linked when a frame
// first needs them, and a surface that took the first device already links
// its own. Only a freed app waits for the thread to end.
#pragma once

#include "engine/base/error.h"

namespace plinket::renderer {

// What the first frame draws besides its text: a pass of the background
// colour where blending is linear (a clear paints it otherwise).
struct MetalWarmup {
  bool linear_blending = false;
};

// The thread body; its argument is an owned MetalWarmup from the C heap,
// or null for the one of native blending.
void* metal_warmup_thread_main(void* warmup);

// The pipelines of a first frame, built and released on the calling
// thread's current device context, and then the compiler's memory let go.
Result<void> metal_warmup_pipelines(const MetalWarmup& warmup);

}  // namespace plinket::renderer
