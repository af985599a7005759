/*
 * Turns a chosen picture into an icon GTK can find by name: it is drawn in every listed size into
 * a private theme folder, the icon theme is made to read its folders again, and the name becomes
 * the default for windows. That order matters, since the name must not be handed out before its
 * files can be found. Files already drawn are reused while they are no older than their artwork.
 */
#include "OrvaneApp/app/AppIconWindowIcon.h"

#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

// An empty path means there is no usable cache folder, and show() then refuses to draw.
std::filesystem::path AppIconWindowIcon::userFolder() {
  const char* cache = g_get_user_cache_dir();
  if (cache == nullptr || cache[0] != '/') return {};
  return std::filesystem::path(cache) / "orvane" / "icons";
}

std::string AppIconWindowIcon::iconName(const AppIconImage& image) {
  // Artwork named dark.png gives the identifier followed by "-dark", so artworks need different
  // stems to have files of their own.
  return std::string(platform::Application::kIdentifier) + "-" + image.artwork.stem().string();
}

bool appIconWritePicture(const AppIconImage& image, int side, const std::filesystem::path& file) {
  cairo_surface_t* artwork = cairo_image_surface_create_from_png(image.artwork.c_str());
  // The sizes are divisors further down, so an empty picture is refused here.
  const bool loaded = cairo_surface_status(artwork) == CAIRO_STATUS_SUCCESS &&
                      cairo_image_surface_get_width(artwork) > 0 && cairo_image_surface_get_height(artwork) > 0;
  if (!loaded) {
    // Cairo returns a surface object even when loading fails, and it still has to be released.
    cairo_surface_destroy(artwork);
    return false;
  }
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(picture);
  cairo_scale(cr, side / AppIconImage::kSize, side / AppIconImage::kSize);
  const platform::Rect inset{{AppIconImage::kArtworkInset, AppIconImage::kArtworkInset},
                             {AppIconImage::kArtworkSize, AppIconImage::kArtworkSize}};
  platform::GraphicsContext::addRoundedRect(cr, inset, AppIconImage::kCornerRadius);
  // The clip stays where it was set while the transforms below change, so the rounded corners are
  // not scaled with the artwork.
  cairo_clip(cr);
  cairo_translate(cr, inset.origin.x, inset.origin.y);
  // Width and height are scaled separately, so artwork that is not square is stretched to fill the
  // inset.
  cairo_scale(cr, inset.size.width / cairo_image_surface_get_width(artwork),
              inset.size.height / cairo_image_surface_get_height(artwork));
  cairo_set_source_surface(cr, artwork, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(artwork);

  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Written aside and renamed, so the theme never reads half a file.
  const std::filesystem::path partial = file.string() + "." + std::to_string(::getpid()) + ".part";
  bool written = !error && cairo_surface_write_to_png(picture, partial.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(picture);
  if (written) std::filesystem::rename(partial, file, error);
  if (!written || error) {
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

namespace {

// Drawn from this artwork before, at a start or a choice since it changed.
bool drawnAlready(const std::filesystem::path& file, const std::filesystem::path& artwork) {
  std::error_code error;
  const auto drawn = std::filesystem::last_write_time(file, error);
  // No picture has been drawn at this size yet.
  if (error) return false;
  const auto changed = std::filesystem::last_write_time(artwork, error);
  return !error && drawn >= changed;
}

GtkIconTheme* displayTheme() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr ? gtk_icon_theme_get_for_display(display) : nullptr;
}

// Sets the theme's search path anew with `folder` in it: the theme reads
// its folders again, so a picture just written is found.
void rescanWith(GtkIconTheme* theme, const std::filesystem::path& folder) {
  // `paths` borrows these strings, so the list is freed only after the theme has taken the new
  // path.
  char** current = gtk_icon_theme_get_search_path(theme);
  std::vector<const char*> paths;
  bool present = false;
  for (char** p = current; p != nullptr && *p != nullptr; ++p) {
    paths.push_back(*p);
    // Keeps repeated choices from adding the folder again and again.
    present = present || folder == *p;
  }
  if (!present) paths.push_back(folder.c_str());
  paths.push_back(nullptr);
  gtk_icon_theme_set_search_path(theme, paths.data());
  g_strfreev(current);
}

}  // namespace

bool AppIconWindowIcon::show(const AppIconImage& image) {
  GtkIconTheme* theme = displayTheme();
  if (theme == nullptr || folder_.empty()) return false;
  const std::string name = iconName(image);
  for (int side : kSizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    // For 48 pixels this is hicolor/48x48/apps under the folder; hicolor is the theme that icon
    // lookups fall back to.
    const std::filesystem::path file = folder_ / "hicolor" / size / "apps" / (name + ".png");
    // Every start with a chosen icon would draw it again otherwise.
    if (!drawnAlready(file, image.artwork) && !appIconWritePicture(image, side, file)) return false;
  }
  // Any failure above returns before this point, so the windows keep their icon, though sizes
  // already drawn stay on disk.
  rescanWith(theme, folder_);
  gtk_window_set_default_icon_name(name.c_str());
  custom_ = true;
  return true;
}

void AppIconWindowIcon::reset() {
  // The drawn files are left in the cache, so choosing the same icon again need not redraw them.
  gtk_window_set_default_icon_name(platform::Application::kIdentifier);
  custom_ = false;
}

}  // namespace orvane
