// The desktop's time of the user's latest key press or click, which a
// window shown for that input asks for the focus with.
#pragma once

#include <gdk/gdk.h>

namespace orvane::platform {

// GDK_CURRENT_TIME where the display keeps no such time (Wayland), or
// before any input.
guint32 lastInputTime(GdkDisplay* display);

}  // namespace orvane::platform
