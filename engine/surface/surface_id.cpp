// The surface's identity as the host asks for it: the number its programs
// read from PLINKET_SURFACE_ID, which a command line can hand back to name
// the terminal it runs in.
#include "engine/runtime/surface.h"

using namespace plinket::runtime;

extern "C" uint64_t plinket_surface_id(plinket_surface_t handle) { return surface_from_handle(handle)->id; }
