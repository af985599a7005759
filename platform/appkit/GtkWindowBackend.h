// The GTK realisation of a Window: one GtkWindow whose only child is a
// widget that shows the view tree. The window's display pass runs from an
// idle just before GTK paints in the same main-loop turn; GDK's input
// becomes the tree's events; the desktop's activation makes the window
// key.
#pragma once

#include <memory>

#include "platform/appkit/WindowBackend.h"

namespace orvane::platform {

// The factory the application installs once a display is open.
std::unique_ptr<WindowBackend> gtkWindowBackendMake(Window& window);

// The monotonic clock, in microseconds, by which a window tells how far
// apart its frames and the frame clock's paints are; a test sets its own
// (null: the system's).
void gtkWindowBackendSetFrameTimer(long long (*now)());

}  // namespace orvane::platform
