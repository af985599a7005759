// Real X input for display tests: the virtual X server's test extension
// presses keys and buttons and moves the pointer over a window's widget.
// Include it after everything else, so that Xlib's macros reach nothing
// above.
#pragma once

#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

#include <string_view>

namespace orvane::platform {

struct XInput {
  Display* display = nullptr;

  // None where the display is not X11 or lacks the extension.
  static bool open(XInput& input) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk == nullptr || !GDK_IS_X11_DISPLAY(gdk)) return false;
    input.display = gdk_x11_display_get_xdisplay(gdk);
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(input.display, &event, &error, &major, &minor);
  }

  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime);
    XSync(display, False);
  }
  void tap(KeySym sym) {
    key(sym, true);
    key(sym, false);
  }
  // Letters and digits as the US layout types them.
  void type(std::string_view text) {
    for (char c : text) tap(XStringToKeysym(std::string(1, c).c_str()));
  }
  void button(unsigned number) {
    XTestFakeButtonEvent(display, number, True, CurrentTime);
    XTestFakeButtonEvent(display, number, False, CurrentTime);
    XSync(display, False);
  }
  // Gives the window of `widget` the X input focus.
  void focus(GtkWidget* widget) {
    XSetInputFocus(display, xid(widget), RevertToParent, CurrentTime);
    XSync(display, False);
  }
  // The pointer to (x, y) of `widget`, top-left origin.
  void moveTo(GtkWidget* widget, double x, double y) {
    GtkNative* native = gtk_widget_get_native(widget);
    double sx = 0, sy = 0, wx = 0, wy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), x, y, &wx, &wy);
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, xid(widget), DefaultRootWindow(display), int(wx + sx), int(wy + sy), &rx, &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    XSync(display, False);
  }
  static ::Window xid(GtkWidget* widget) { return gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(widget))); }
};

}  // namespace orvane::platform
