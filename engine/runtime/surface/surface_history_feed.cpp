// zindle_surface_feed_history: the surface's own termio stream takes the
// kept history, with the terminal mutex held throughout.
#include <span>

#include "engine/runtime/surface/surface_record.h"
#include "engine/runtime/surface_locked_read.h"
#include "engine/termio/termio_history_feed.h"

extern "C" bool zindle_surface_feed_history(plinket_surface_t handle, const char* bytes, uintptr_t len) {
  if (bytes == nullptr && len != 0) return false;
  return plinket::runtime::surface_read_locked(handle, [&](plinket::runtime::Surface& surface) {
    std::span<const uint8_t> fed;
    if (len != 0) fed = {reinterpret_cast<const uint8_t*>(bytes), len};
    return plinket::termio::termio_feed_history(plinket::runtime::surface_record(surface).termio, fed);
  });
}
