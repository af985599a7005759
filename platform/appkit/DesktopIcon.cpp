/*
 * Finds icons in the theme and paints them through cairo. A program's name becomes an icon name in
 * programIconName; draw takes such a name, measures its box in device pixels and has paintable
 * look up a picture of that size. Both lookups keep their results, misses included, in static maps
 * that are not emptied. The maps have no lock, so calls belong on GTK's thread.
 */
#include "platform/appkit/DesktopIcon.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace orvane::platform::DesktopIcon {

namespace {

GtkIconTheme* theme() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr ? gtk_icon_theme_get_for_display(display) : nullptr;
}

// The theme's paintable of the icon for a box that many device pixels
// wide; none, and kept as none, where the theme lacks the icon.
GtkIconPaintable* paintable(const std::string& name, int pixels) {
  static std::map<std::pair<std::string, int>, GtkIconPaintable*> kept;
  const auto key = std::pair(name, pixels);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  GtkIconTheme* icons = theme();
  // Returned without being kept, so the lookup is tried again once a display is open.
  if (icons == nullptr) return nullptr;
  GtkIconPaintable* icon = nullptr;
  if (gtk_icon_theme_has_icon(icons, name.c_str())) {
    // The array ends with 0, while -1 for scalable is an entry like the others; lookupSize passes
    // over it because it is below `pixels`, which is at least 1.
    int* sizes = gtk_icon_theme_get_icon_sizes(icons, name.c_str());
    size_t count = 0;
    while (sizes != nullptr && sizes[count] != 0) ++count;
    const int size = lookupSize({sizes, count}, pixels);
    g_free(sizes);
    icon = gtk_icon_theme_lookup_icon(icons, name.c_str(), nullptr, size, 1, GTK_TEXT_DIR_NONE,
                                      GtkIconLookupFlags(0));
  }
  // The map holds the lookup's reference for good, so callers borrow the pointer and must not
  // release it.
  return kept.emplace(key, icon).first->second;
}

// The box's larger side in the pixels of the surface drawn into.
int devicePixels(cairo_t* cr, Rect box) {
  double width = box.size.width, height = box.size.height;
  // A 16 by 16 box under an unscaled context, on a surface of device scale 2, gives 32. A flipped
  // context makes a side negative, hence the absolute values; the 1e-6 keeps rounding noise such
  // as 32.0000001 from becoming 33.
  cairo_user_to_device_distance(cr, &width, &height);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
  return std::max(1, int(std::ceil(std::max(std::abs(width) * scaleX, std::abs(height) * scaleY) - 1e-6)));
}

}  // namespace

int lookupSize(std::span<const int> sizes, int pixels) {
  int best = 0;
  for (int size : sizes) {
    // For 17 pixels the range is 17 to 34: of 16, 24 and 32, the first is too small and 24 beats
    // 32. A `best` of 0 means none found yet.
    if (size >= pixels && size <= 2 * pixels && (best == 0 || size < best)) best = size;
  }
  return best != 0 ? best : pixels;
}

std::optional<std::string> programIconName(std::string_view program) {
  static std::map<std::string, std::optional<std::string>, std::less<>> kept;
  if (const auto found = kept.find(program); found != kept.end()) return found->second;
  GtkIconTheme* icons = theme();
  if (icons == nullptr || program.empty()) return std::nullopt;
  std::optional<std::string> name;
  const std::string entry = std::string(program) + ".desktop";
  if (GDesktopAppInfo* info = g_desktop_app_info_new(entry.c_str())) {
    GIcon* icon = g_app_info_get_icon(G_APP_INFO(info));
    if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
      const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
      // The icon lists its names in order of preference, and the first one the theme has wins.
      for (; names != nullptr && *names != nullptr && !name; ++names) {
        if (gtk_icon_theme_has_icon(icons, *names)) name = *names;
      }
    }
    // The icon and its names belong to `info`, so the name is copied into `name` before this.
    g_object_unref(info);
  }
  if (!name && gtk_icon_theme_has_icon(icons, std::string(program).c_str())) name = std::string(program);
  return kept.emplace(std::string(program), name).first->second;
}

bool draw(cairo_t* cr, std::string_view iconName, Rect box, double alpha,
          std::optional<std::array<double, 4>> color) {
  if (box.size.width <= 0 || box.size.height <= 0) return false;
  GtkIconPaintable* icon = paintable(std::string(iconName), devicePixels(cr, box));
  if (icon == nullptr) return false;
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(GDK_PAINTABLE(icon), GDK_SNAPSHOT(snapshot), box.size.width, box.size.height);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  // The snapshot was used up above and needs no release; no node means the icon recorded nothing.
  if (node == nullptr) return false;
  cairo_save(cr);
  cairo_translate(cr, box.minX(), box.minY());
  // Collected in a group first, so that overlapping parts of the icon fade or take the colour as
  // one picture.
  cairo_push_group(cr);
  gsk_render_node_draw(node, cr);
  cairo_pattern_t* drawn = cairo_pop_group(cr);
  if (color) {
    // Only the group's coverage counts here, and the two alphas multiply: 0.5 and 0.5 paint at
    // 0.25.
    cairo_set_source_rgba(cr, (*color)[0], (*color)[1], (*color)[2], (*color)[3] * alpha);
    cairo_mask(cr, drawn);
  } else {
    cairo_set_source(cr, drawn);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_pattern_destroy(drawn);
  cairo_restore(cr);
  gsk_render_node_unref(node);
  return true;
}

}  // namespace orvane::platform::DesktopIcon
