// The class of the application's X11 windows, by which a desktop matches a
// window to the desktop entry that names it (StartupWMClass). GDK takes the
// class from the program name unless one is set here.
#pragma once

#include <gdk/gdk.h>

namespace orvane::platform {

// Applies to the windows made after it; nothing on a display other than X11.
void windowClassSet(GdkDisplay* display, const char* windowClass);

}  // namespace orvane::platform
