/*
 * Gives the usable area of monitors with y counted upward, for the whole desktop or for the
 * monitor one window is on. Both go through visibleFrame(), which turns GDK's downward y around
 * against the height from screenHeight(). That height must be in the same units as GDK's
 * rectangles, or every area would be shifted.
 */
#include "platform/appkit/Screens.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/appkit/Window.h"

// Xlib's macros last, so that they reach nothing above.
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// The height the model's y counts up from: the X screen's, or the bottom
// of the lowest monitor elsewhere.
double screenHeight(GdkDisplay* display) {
  if (GDK_IS_X11_DISPLAY(display)) {
    Display* x11 = gdk_x11_display_get_xdisplay(display);
    // GDK's sizes are the X server's pixels divided by one scale for all.
    GListModel* monitors = gdk_display_get_monitors(display);
    int scale = 1;
    if (g_list_model_get_n_items(monitors) > 0) {
      auto* first = GDK_MONITOR(g_list_model_get_item(monitors, 0));
      scale = std::max(1, gdk_monitor_get_scale_factor(first));
      g_object_unref(first);
    }
    // An X screen 2160 pixels high at scale 2 counts as 1080, the unit of the monitor rectangles.
    return double(DisplayHeight(x11, DefaultScreen(x11))) / scale;
  }
  GListModel* monitors = gdk_display_get_monitors(display);
  double bottom = 0;
  for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // A monitor 1080 high at y 0 beside one 800 high at y 400 gives a bottom of 1200.
    bottom = std::max(bottom, double(area.y + area.height));
    g_object_unref(monitor);
  }
  return bottom;
}

Rect visibleFrame(GdkMonitor* monitor, double height) {
  GdkRectangle area;
  if (GDK_IS_X11_MONITOR(monitor)) {
    gdk_x11_monitor_get_workarea(monitor, &area);
  } else {
    gdk_monitor_get_geometry(monitor, &area);
  }
  return makeRect(area.x, height - area.y - area.height, area.width, area.height);
}

}  // namespace

std::vector<Rect> screenVisibleFrames() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  const double height = screenHeight(display);
  // Borrowed from the display, unlike the list's items, so it is not unreferenced.
  GdkMonitor* primary = GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_primary_monitor(display) : nullptr;
  std::vector<Rect> frames;
  if (primary != nullptr) frames.push_back(visibleFrame(primary, height));
  GListModel* monitors = gdk_display_get_monitors(display);
  for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
    // The primary monitor is already at the front. Where none is known, GDK's own order stands.
    if (monitor != primary) frames.push_back(visibleFrame(monitor, height));
    g_object_unref(monitor);
  }
  return frames;
}

std::optional<Rect> screenVisibleFrameOf(const Window& window) {
  GtkWidget* content = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  GtkNative* native = content != nullptr ? gtk_widget_get_native(content) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  // A window whose widget has no native surface yet is on no monitor.
  if (surface == nullptr) return std::nullopt;
  GdkDisplay* display = gdk_surface_get_display(surface);
  GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
  if (monitor == nullptr) return std::nullopt;
  return visibleFrame(monitor, screenHeight(display));
}

}  // namespace orvane::platform
