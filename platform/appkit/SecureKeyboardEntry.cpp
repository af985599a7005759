#include "platform/appkit/SecureKeyboardEntry.h"

#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {

namespace {

bool g_enabled = false;
// The X window the keyboard is grabbed for, or 0.
::Window g_grabbed = 0;
// A window the focus left while it held the grab: GDK counts a grabbing
// window as focused, so it stays key until the grab is let go, and must
// not take it again until the focus comes back.
::Window g_focusLeft = 0;
bool g_watching = false;
// Menus of the application that are up.
int g_menus = 0;

Display* xDisplay() {
  if (!Application::hasDisplay()) return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

::Window keyWindowX() {
  Window* key = Window::keyWindow();
  GtkWidget* widget = key != nullptr && key->backend() != nullptr ? key->backend()->widget() : nullptr;
  GtkNative* native = widget != nullptr ? gtk_widget_get_native(widget) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  return surface != nullptr && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

void update();

// The X input focus as it moves while the keyboard is grabbed: another
// program given the focus (the window manager does so on a click) gets
// the keyboard back.
gboolean focusMoved(GdkX11Display*, gpointer data, gpointer) {
  auto* event = static_cast<XEvent*>(data);
  if (event->type != GenericEvent || event->xcookie.data == nullptr) return FALSE;
  const int type = event->xcookie.evtype;
  if (type != XI_FocusIn && type != XI_FocusOut) return FALSE;
  const auto* focus = static_cast<const XIFocusOutEvent*>(event->xcookie.data);
  const bool grabMode = focus->mode == XINotifyGrab || focus->mode == XINotifyUngrab;
  if (type == XI_FocusOut && focus->event == g_grabbed && !grabMode && focus->detail != NotifyInferior &&
      focus->detail != NotifyPointer) {
    g_focusLeft = g_grabbed;
    XUngrabKeyboard(event->xany.display, CurrentTime);
    g_grabbed = 0;
  } else if (type == XI_FocusIn && focus->event == g_focusLeft && !grabMode) {
    g_focusLeft = 0;
    update();
  }
  return FALSE;
}

void update() {
  Display* x = xDisplay();
  if (x == nullptr) return;
  if (!g_watching) {
    g_signal_connect(gdk_display_get_default(), "xevent", G_CALLBACK(focusMoved), nullptr);
    g_watching = true;
  }
  ::Window target = g_enabled && g_menus == 0 ? keyWindowX() : 0;
  if (target != g_focusLeft) g_focusLeft = 0;
  if (target == g_focusLeft) target = 0;
  if (target == g_grabbed) return;
  if (g_grabbed != 0) {
    XUngrabKeyboard(x, CurrentTime);
    g_grabbed = 0;
  }
  // Our own windows still get their keys as usual (owner events).
  if (target != 0 && XGrabKeyboard(x, target, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
    g_grabbed = target;
  }
  XFlush(x);
}

}  // namespace

bool SecureKeyboardEntry::isAvailable() { return xDisplay() != nullptr; }

void SecureKeyboardEntry::setEnabled(bool enabled) {
  g_enabled = enabled;
  update();
}

bool SecureKeyboardEntry::isEnabled() { return g_enabled; }

bool SecureKeyboardEntry::isActive() { return g_grabbed != 0; }

void SecureKeyboardEntry::keyWindowChanged() { update(); }

void SecureKeyboardEntry::menuOpened() {
  ++g_menus;
  update();
}

void SecureKeyboardEntry::menuClosed() {
  if (g_menus > 0) --g_menus;
  update();
}

}  // namespace orvane::platform
