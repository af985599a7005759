// An inspector's life on its surface: the handle and its UI context made on
// first request, the state attached to the surface's threads (renderer
// state under the terminal mutex, then the renderer and io threads told),
// and both torn down again, the state detached before anything is freed.
#pragma once

#include "engine/base/error.h"
#include "engine/inspector/inspector.h"
#include "engine/inspector/inspector_handle.h"

namespace plinket::runtime {
struct Surface;
}

namespace plinket::inspector {

// The surface's handle, made when it has none. Null when the handle or its
// context cannot be made (logged); a state that cannot be made is logged
// and the handle returned without it.
InspectorHandle* inspector_surface_get(runtime::Surface& surface);

// The state the surface's threads see, or null.
Inspector* inspector_surface_state(const runtime::Surface& surface);

// Makes the context current and configures it as the inspector's: its
// backend name, docking and sRGB flags, no settings or log file, the input
// queue and the inspector font. False when the queue cannot be made.
bool inspector_ui_configure(ImGuiContext* context);

// Nothing without a handle; afterwards the handle is invalid.
void inspector_destroy(runtime::Surface& surface);

}  // namespace plinket::inspector
