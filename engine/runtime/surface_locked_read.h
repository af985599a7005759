// The common entry of the extension reads of a surface: a handle that
// names a live surface, and its terminal read under the terminal mutex.
#pragma once

#include "engine/base/futex.h"
#include "engine/plinket.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_registry.h"

namespace plinket::runtime {

// False without calling `read` when the handle names no live surface.
template <typename Read>
bool surface_read_locked(plinket_surface_t handle, Read&& read) {
  if (!surface_registry_contains(handle)) return false;
  Surface& surface = *surface_from_handle(handle);
  if (surface.terminal == nullptr) return false;
  futex_mutex_lock(&surface.mutex);
  const bool done = read(surface);
  futex_mutex_unlock(&surface.mutex);
  return done;
}

}  // namespace plinket::runtime
