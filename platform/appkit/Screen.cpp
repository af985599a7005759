/*
 * Reads GDK's monitor list into Screen values with y turned upward, and tells observers when the
 * list or one of its monitors changes. screens() builds a fresh snapshot on each call, and of()
 * picks from such a snapshot by position in the list, so both depend on the list's order.
 * observe() connects the GDK signals, which all end in one observer list shared by the process.
 */
#include "platform/appkit/Screen.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/ObserverList.h"

namespace orvane::platform {

namespace {

ObserverList& observers() {
  static ObserverList list;
  return list;
}

void announce() { observers().announce(); }

GListModel* monitors() {
  if (!Application::hasDisplay()) return nullptr;
  return gdk_display_get_monitors(gdk_display_get_default());
}

// Each monitor's own changes, and the list's: a monitor that comes is
// watched from then on.
void watchMonitors(GListModel* list) {
  for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
    GdkMonitor* monitor = GDK_MONITOR(g_list_model_get_item(list, i));
    // The whole list is walked again after each change to it, so this mark on the monitor object
    // keeps a known monitor from being connected twice and announcing each change twice.
    if (g_object_get_data(G_OBJECT(monitor), "orvane-screen-watched") == nullptr) {
      g_object_set_data(G_OBJECT(monitor), "orvane-screen-watched", GINT_TO_POINTER(1));
      const auto changed = +[](GObject*, GParamSpec*, gpointer) { announce(); };
      g_signal_connect(monitor, "notify::geometry", G_CALLBACK(changed), nullptr);
      g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(changed), nullptr);
    }
    g_object_unref(monitor);
  }
}

void watch() {
  static bool watching = false;
  GListModel* list = monitors();
  // Without a display the flag stays false, so a later observe() tries again; once connected,
  // further calls do nothing.
  if (watching || list == nullptr) return;
  watching = true;
  watchMonitors(list);
  g_signal_connect(list, "items-changed", G_CALLBACK(+[](GListModel* changed, guint, guint, guint, gpointer) {
                     watchMonitors(changed);
                     announce();
                   }),
                   nullptr);
}

// GDK's rectangle, y downward from the desktop's top, in the windows' y
// upward from the first screen's bottom.
Rect flipped(const GdkRectangle& r, double bottom) {
  // With the bottom at 1080, an area at y 30 that is 1000 high gets y 1080 - 30 - 1000 = 50.
  return {{double(r.x), bottom - double(r.y) - double(r.height)}, {double(r.width), double(r.height)}};
}

}  // namespace

std::vector<Screen> Screen::screens() {
  std::vector<Screen> out;
  GListModel* list = monitors();
  if (list == nullptr) return out;
  double bottom = 0;
  for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
    GdkMonitor* monitor = GDK_MONITOR(g_list_model_get_item(list, i));
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    GdkRectangle visible = geometry;
    if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &visible);
    // Taken from the first monitor before anything is flipped, since that monitor's own frame
    // needs it too.
    if (i == 0) bottom = double(geometry.y) + double(geometry.height);
    out.push_back({flipped(geometry, bottom), flipped(visible, bottom), double(gdk_monitor_get_scale_factor(monitor))});
    g_object_unref(monitor);
  }
  return out;
}

std::optional<Screen> Screen::of(const Window& window) {
  std::vector<Screen> all = screens();
  if (all.empty()) return std::nullopt;
  GtkWidget* widget = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  GtkNative* native = widget != nullptr ? gtk_widget_get_native(widget) : nullptr;
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  GdkMonitor* shown = surface != nullptr ? gdk_display_get_monitor_at_surface(gdk_display_get_default(), surface) : nullptr;
  GListModel* list = monitors();
  for (guint i = 0; shown != nullptr && i < g_list_model_get_n_items(list) && i < all.size(); ++i) {
    GdkMonitor* monitor = GDK_MONITOR(g_list_model_get_item(list, i));
    // The list still holds the monitor, and from here on only its address is compared.
    g_object_unref(monitor);
    if (monitor == shown) return all[i];
  }
  // Also the answer for a window that has no surface yet.
  return all.front();
}

std::shared_ptr<void> Screen::observe(std::function<void()> observer) {
  watch();
  return observers().add(std::move(observer));
}

}  // namespace orvane::platform
