/*
 * Checks for an X11 display before reading its user time, as that GDK call accepts no other.
 */
#include "platform/appkit/InputTime.h"

#include <gdk/x11/gdkx.h>

namespace orvane::platform {

guint32 lastInputTime(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return GDK_CURRENT_TIME;
  return gdk_x11_display_get_user_time(display);
}

}  // namespace orvane::platform
