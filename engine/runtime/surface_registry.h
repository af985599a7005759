// Every live surface of the process, so that the C interface can turn away
// a handle that names no surface (never made, or already freed) instead of
// reading freed memory. A surface is live from the moment its app lists it
// until the app lets it go; the app's surface list keeps this one current.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// OutOfMemory leaves the registry as it was.
Result<void> surface_registry_add(const Surface* surface);
// An unknown surface is ignored.
void surface_registry_remove(const Surface* surface);
// Whether a handle names a live surface; a null handle does not.
bool surface_registry_contains(const void* handle);

}  // namespace plinket::runtime
