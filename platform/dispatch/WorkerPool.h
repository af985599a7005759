// The threads behind the global and serial queues: a fixed set started on
// first use that lives as long as the process.
#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

void workerPoolSubmit(DispatchWork work);

}  // namespace orvane::platform
