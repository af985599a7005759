// The threads behind the global and serial queues: started as work needs
// them, at most one per core, and kept as long as the process lives.
#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

void workerPoolSubmit(DispatchWork work);

// For work that blocks (on a pipe, a child): as many threads as such work
// needs at once, kept too, so that none ends while the process exits.
void blockingPoolSubmit(DispatchWork work);

}  // namespace orvane::platform
