// Pointer motion over a surface: sub-pixel jitter is dropped, a hidden
// pointer shown again, the renderer given the modifiers and the cell under
// the pointer, the link there looked up when the cell changes, the motion
// reported to a program that tracks the mouse, or else the selection
// dragged while the left button is held (starting and stopping the
// selection auto-scroll at the surface's edges).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// x and y in surface pixels; a negative one means the pointer left the
// surface. Takes the terminal mutex itself. A shift-click that extends the
// selection runs it too, without modifiers.
Result<void> surface_cursor_pos(Surface& surface, float x, float y, std::optional<uint16_t> mods);

// The drag selection recomputed at the pointer's last position, as after a
// tick of the selection auto-scroll moved the text under it. The caller
// holds the terminal mutex.
Result<void> surface_mouse_drag_locked(Surface& surface);

// The link hover and the pointer shape again at the pointer's last
// position, as when a modifier key changes what is a link there. The
// caller holds the terminal mutex.
Result<void> surface_refresh_pointer_locked(Surface& surface);

// Keeps shift, ctrl, alt and super of `mods`; the renderer sees shift only
// when it is not the program's (a program tracking the mouse gets
// shift-clicks only when it captures them). Takes the terminal mutex.
void surface_mods_changed(Surface& surface, uint16_t mods);

}  // namespace plinket::runtime
