// The host's light or dark appearance for one surface: the host is asked
// to re-evaluate the configuration's conditions, and the program gets its
// colour-scheme report when it asked for one.
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/termio_message.h"

using namespace plinket;
using namespace plinket::runtime;

extern "C" void plinket_surface_set_color_scheme(plinket_surface_t handle, uint32_t scheme) {
  if (scheme > 1) return;
  Surface& surface = *surface_from_handle(handle);
  bool dark = scheme == 1;
  if (surface.dark == dark) return;
  surface.dark = dark;
  Action action(PLINKET_ACTION_RELOAD_CONFIG);
  action.plain.reload_config_soft = true;
  surface_perform_action(surface, action);
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::color_scheme_reply, false),
                   SurfaceLock::unlocked);
}
