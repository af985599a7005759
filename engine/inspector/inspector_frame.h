// The whole inspector UI of one frame. Dear ImGui 1.86 has no docking, so
// the five top-level windows ("Terminal", "Surface", "Keyboard", "Terminal
// IO", "Renderer") are tabs of one window over the whole view ("Main
// Dockspace"); detached sections, screen windows and the palette float
// beside it. Everything is read under the surface's terminal mutex.
#pragma once

#include "engine/inspector/inspector.h"

namespace plinket::runtime {
struct Surface;
}

namespace plinket::inspector {

inline constexpr const char* kMainWindow = "Main Dockspace";

// Inside a UI frame, with the inspector's context current.
void inspector_render_frame(Inspector& inspector, runtime::Surface& surface, const runtime::InspectorPointer& pointer);

}  // namespace plinket::inspector
