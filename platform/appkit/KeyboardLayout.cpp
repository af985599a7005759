/*
 * Turns GDK's keyboard signals into announcements to one process-wide observer list. The first
 * observer added while there is a display connects the signal: raw X events on X11, the seat's
 * keyboard device elsewhere.
 */
#include "platform/appkit/KeyboardLayout.h"

#include <X11/XKBlib.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/dispatch/ObserverList.h"

namespace orvane::platform {

namespace {

ObserverList& observers() {
  static ObserverList list;
  return list;
}

// GDK selects these for its keymap already: they are read here, never
// consumed.
gboolean onXEvent(GdkX11Display*, gpointer xevent, gpointer base) {
  const auto* event = static_cast<const XkbEvent*>(xevent);
  // XKB events share one type code, the extension's event base, known only at run time; their kind
  // is in xkb_type.
  if (event->type != GPOINTER_TO_INT(base)) return FALSE;
  // State events also come for modifiers such as Shift, so the group bit must have changed.
  const bool changed = event->any.xkb_type == XkbNewKeyboardNotify || event->any.xkb_type == XkbMapNotify ||
                       (event->any.xkb_type == XkbStateNotify && (event->state.changed & XkbGroupStateMask) != 0);
  if (changed) observers().announce();
  return FALSE;
}

void watch() {
  static bool watching = false;
  // Without a display the flag stays unset, and a later observer tries again.
  if (watching || !Application::hasDisplay()) return;
  watching = true;
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    int opcode = 0, events = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(gdk_x11_display_get_xdisplay(display), &opcode, &events, &error, &major, &minor))
      g_signal_connect(display, "xevent", G_CALLBACK(onXEvent), GINT_TO_POINTER(events));
    return;
  }
  if (GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display))) {
    g_signal_connect(keyboard, "changed", G_CALLBACK(+[](GdkDevice*, gpointer) { observers().announce(); }), nullptr);
  }
}

}  // namespace

std::shared_ptr<void> KeyboardLayout::observe(std::function<void()> observer) {
  watch();
  return observers().add(std::move(observer));
}

}  // namespace orvane::platform
