// The host actions of the pointer: showing a pointer hidden while typing,
// its shape, and the URL of the link under it. Performed on the main
// thread, with or without the terminal mutex held.
#pragma once

#include <string_view>

#include "engine/terminal/osc/mouse_shape.h"

namespace plinket::runtime {

struct Surface;

// Only when the pointer is hidden.
void surface_mouse_show(Surface& surface);

void surface_mouse_set_shape(Surface& surface, terminal::MouseShape shape);

// Empty: the pointer left the link.
void surface_mouse_over_link(Surface& surface, std::string_view url);

// Back to the program's pointer shape, the link preview cleared.
void surface_mouse_leave_link(Surface& surface);

}  // namespace plinket::runtime
