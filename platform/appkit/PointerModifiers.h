// The modifiers held during a pointer event, and those the keyboard holds
// now. GTK 4.8 on X11 leaves Super out of these states and keeps only the
// raw modifier bit that carries it, so a Super chord with the pointer would
// never reach the view; the X server's modifier map names that bit.
#pragma once

#include <gdk/gdk.h>

namespace orvane::platform {

GdkModifierType pointerModifierState(GdkEvent* event);
GdkModifierType keyboardModifierState(GdkDisplay* display);

}  // namespace orvane::platform
