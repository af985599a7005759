#include "platform/appkit/PictureWindow.h"

#include <gtk/gtk.h>

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {

void pictureWindowPrepare(GtkWindow* window) {
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_resizable(window, FALSE);
  // On X11 the type and a user time of 0 are what a manager reads, as the
  // window maps, for a window it is not to focus or frame.
  g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
                     if (!GDK_IS_X11_SURFACE(surface)) return;
                     gdk_x11_surface_set_user_time(surface, 0);
                     gdk_x11_surface_set_skip_taskbar_hint(surface, TRUE);
                     gdk_x11_surface_set_skip_pager_hint(surface, TRUE);
                     Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
                     const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DND", False);
                     XChangeProperty(display, gdk_x11_surface_get_xid(surface),
                                     XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*>(&type), 1);
                   }),
                   nullptr);
}

}  // namespace orvane::platform
