// One inspector frame as the drawing view asks for it: two complete UI
// frame passes in a row (the second sees the layout the first settled),
// each with its delta time from the frame clock, the queued input applied,
// the inspector's windows built and the surface's renderer woken so that
// the terminal is drawn with the overlays the inspector switched on. The
// draw data of the second pass is what a drawing backend records.
#pragma once

#include <cstdint>

#include "engine/inspector/inspector_handle.h"

namespace plinket::inspector {

inline constexpr float kFirstFrameDelta = 1.0f / 60.0f;
inline constexpr float kMinimumFrameDelta = 0.00001f;

// The uptime clock in nanoseconds; 0 when it cannot be read.
int64_t inspector_uptime_ns();

// The UI delta time of a pass begun at `now_ns`, which becomes the previous
// frame time.
float inspector_frame_delta(InspectorHandle& handle, int64_t now_ns);

// One pass, between the start and the end of a UI frame.
void inspector_frame_pass(InspectorHandle& handle, int64_t now_ns);

// Both passes, with the context made current.
void inspector_render(InspectorHandle& handle);

// With the host view's OpenGL device current: binds the drawing backend to
// the handle's context, replacing one bound before. False (logged) when the
// driver refuses it.
bool inspector_backend_init(InspectorHandle& handle);
// Both passes, then the second's draw data drawn into `target` when a
// backend is bound.
void inspector_backend_render(InspectorHandle& handle, orvane::metal::Texture& target);
// Nothing without a backend; keeps the current UI context.
void inspector_backend_shutdown(InspectorHandle& handle);

}  // namespace plinket::inspector
