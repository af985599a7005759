// The renderer's warm-up: once per process, on a short-lived thread, the
// pipelines a terminal's first frame draws with are linked on the
// process's first GPU device before any surface has it, and drawn with
// once into a small target, so that the driver has compiled what the
// first frame needs (the software driver compiles its stages for each
// state at the first draw) before that frame; the compiler's own memory is
// let go again. Nothing else is built: the other pipelines are linked when
// a frame first needs them, and a surface that took the first device
// already does all of it itself. Only a freed app waits for the thread.
#pragma once

#include "engine/base/error.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"

namespace plinket::renderer {

// The configuration's blending: the first frame's target format, and
// whether it paints its background with a pass of its own (a clear does
// where blending is native).
struct MetalWarmup {
  BlendingMode blending = BlendingMode::native;
};

// The thread body; its argument is an owned MetalWarmup from the C heap,
// or null for the one of native blending.
void* metal_warmup_thread_main(void* warmup);

// The pipelines of a first frame, built, drawn with and released on the
// device, current on the calling thread; then the compiler's memory goes.
Result<void> metal_warmup_pipelines(const GpuDevice& device, const MetalWarmup& warmup);

}  // namespace plinket::renderer
