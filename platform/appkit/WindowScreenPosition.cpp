#include "platform/appkit/WindowScreenPosition.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/appkit/Window.h"

// Xlib's macros last, so that they reach nothing above.
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

void readScreenPosition(Window& window) {
  GtkWidget* content = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  GtkNative* native = content != nullptr ? gtk_widget_get_native(content) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0, &rootX,
                             &rootY, &child)) {
    return;
  }
  // The surface's own margin (a client-side shadow), then the content's
  // place in the window.
  double surfaceX = 0, surfaceY = 0;
  gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
  graphene_point_t inWindow = GRAPHENE_POINT_INIT(0, 0);
  const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
  if (!gtk_widget_compute_point(content, GTK_WIDGET(native), &zero, &inWindow)) return;
  const double scale = std::max(1, gdk_surface_get_scale_factor(surface));
  const double left = rootX / scale + surfaceX + inWindow.x;
  const double top = rootY / scale + surfaceY + inWindow.y;
  const double screenHeight = DisplayHeight(display, DefaultScreen(display)) / scale;
  window.setContentOrigin({left, screenHeight - top - window.contentRect().size.height});
}

}  // namespace

void windowsReadScreenPositions() {
  for (Window* window : Window::windows()) readScreenPosition(*window);
}

}  // namespace orvane::platform
