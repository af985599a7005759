/*
 * Sets the program class on an X11 display and leaves a null or other display untouched.
 */
#include "platform/appkit/WindowClass.h"

#include <gdk/x11/gdkx.h>

namespace orvane::platform {

void windowClassSet(GdkDisplay* display, const char* windowClass) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  gdk_x11_display_set_program_class(display, windowClass);
}

}  // namespace orvane::platform
