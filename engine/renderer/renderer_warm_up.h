// The renderer's warm-up: built once per process on a short-lived thread,
// the built-in pipelines for both colour formats a surface may use are made
// and thrown away, so that the driver's shader caches are filled before the
// first surface needs them. The thread keeps nothing; only a freed app
// waits for it to end.
#pragma once

#include "engine/base/error.h"
#include "engine/renderer/metal_pixel_format.h"

namespace plinket::renderer {

// The thread body; its argument is not read.
void* metal_warmup_thread_main(void*);

// The pipelines for one colour format, built and released on the calling
// thread's current device context.
Result<void> metal_warmup_pipelines(PixelFormat pixel_format);

}  // namespace plinket::renderer
