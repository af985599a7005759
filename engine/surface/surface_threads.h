// Starting and stopping a surface's threads: the "renderer" thread, then
// the "io" thread (which starts the child with its "io-reader" and
// "io-gather" threads); stopped, after the closing flag, in the order
// search, renderer, io.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

struct SurfaceRecord;

// SystemResources or Unexpected from the system; an io thread that cannot
// start stops the renderer thread again.
Result<void> surface_threads_start(SurfaceRecord& record);

// Sets `closing` first, so that a thread waiting on the full app mailbox
// gives up, then stops and joins each thread that runs.
void surface_threads_stop(SurfaceRecord& record);

}  // namespace plinket::runtime
