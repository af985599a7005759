/*
 * Settles who gets a shift-click from the fixed settings, then the program's request, then the
 * configured default, taking the mutex only if the request must be read.
 */
#include "engine/runtime/surface_mouse_shift_capture.h"

#include "engine/runtime/surface.h"
#include "engine/terminal/terminal.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

bool surface_mouse_shift_capture(Surface& surface, bool lock) {
  const MouseShiftCapture setting = surface_config(surface).mouse_shift_capture;
  if (setting == MouseShiftCapture::always) return true;
  if (setting == MouseShiftCapture::never) return false;
  // A caller that already holds the mutex passes false for `lock`.
  if (lock) futex_mutex_lock(&surface.mutex);
  const uint32_t requested = surface.terminal->flags.mouse_shift_capture;  // 0 none, 1 false, 2 true
  if (lock) futex_mutex_unlock(&surface.mutex);
  if (requested == 2) return true;
  if (requested == 1) return false;
  return setting == MouseShiftCapture::true_;
}

}  // namespace plinket::runtime
