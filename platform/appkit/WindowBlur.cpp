/*
 * Leads from a Window through its backend's widget to the X11 window under it, and passes that to
 * the windowserver blur calls. Nothing is kept between calls: a lookup starts from the backend
 * again.
 */
#include "platform/appkit/WindowBlur.h"

#include <gtk/gtk.h>

#include "platform/appkit/Window.h"
#include "platform/windowserver/window_blur.h"

// Xlib's macros last, so that they reach nothing above.
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// hostWindow must point to a Window, since the cast from void* checks nothing.
std::optional<windowserver::X11Window> x11WindowOf(void* hostWindow) {
  auto* window = static_cast<Window*>(hostWindow);
  if (window->backend() == nullptr || window->backend()->widget() == nullptr) return std::nullopt;
  GtkNative* native = gtk_widget_get_native(window->backend()->widget());
  // A widget outside any native has none, and a native not yet realized has no surface.
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return std::nullopt;
  return windowserver::X11Window{gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface)),
                                 gdk_x11_surface_get_xid(surface)};
}

}  // namespace

void windowBlurInstallResolver() { windowserver::window_blur_set_resolver(&x11WindowOf); }

bool windowBlurSupported(Window& window) {
  std::optional<windowserver::X11Window> found = x11WindowOf(&window);
  return found && windowserver::window_blur_supported(*found);
}

bool windowTranslucencyAvailable() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && gdk_display_is_composited(display);
}

bool windowBlurAvailable() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x11 = gdk_x11_display_get_xdisplay(display);
  // The root window is asked about, so no window of the application need exist yet.
  return windowserver::window_blur_supported({x11, DefaultRootWindow(x11)});
}

void windowBlurClear(Window& window) {
  // Without an X11 window this does nothing.
  if (std::optional<windowserver::X11Window> found = x11WindowOf(&window)) windowserver::window_blur_set(*found, 0);
}

}  // namespace orvane::platform
