// zindle_surface_feed_history: the surface's own termio stream takes the
// kept history, with the terminal mutex held throughout; and a new surface
// that takes it before its program starts.
#include <span>

#include "engine/runtime/app.h"
#include "engine/runtime/surface_locked_read.h"
#include "engine/surface/surface_new.h"
#include "engine/surface/surface_record.h"
#include "engine/termio/termio_history_feed.h"

extern "C" bool zindle_surface_feed_history(plinket_surface_t handle, const char* bytes, uintptr_t len) {
  // A null pointer is accepted with a length of zero, which feeds an empty span; null with a
  // length is refused before the surface is touched.
  if (bytes == nullptr && len != 0) return false;
  return plinket::runtime::surface_read_locked(handle, [&](plinket::runtime::Surface& surface) {
    std::span<const uint8_t> fed;
    if (len != 0) fed = {reinterpret_cast<const uint8_t*>(bytes), len};
    return plinket::termio::termio_feed_history(plinket::runtime::surface_record(surface).termio, fed);
  });
}

extern "C" plinket_surface_t zindle_surface_new_with_history(plinket_app_t app, const plinket_surface_config_s* config,
                                                             const char* bytes, uintptr_t len, bool* shown) {
  // Written before the checks, so the host reads a defined value even when the arguments are
  // refused.
  if (shown != nullptr) *shown = false;
  if (app == nullptr || config == nullptr || (bytes == nullptr && len != 0)) return nullptr;
  // Lives on the stack for the length of the call; surface_new reports back through its shown
  // field.
  plinket::runtime::SurfaceHistory history;
  if (len != 0) history.bytes = {reinterpret_cast<const uint8_t*>(bytes), len};
  plinket_surface_t surface =
      plinket::runtime::surface_new(plinket::runtime::embedded_app_from_handle(app), *config, &history);
  // Reported only for a surface that was really made. If the terminal took the history but a later
  // step failed, such as setting the font size, shown stays false.
  if (surface != nullptr && shown != nullptr) *shown = history.shown;
  return surface;
}
