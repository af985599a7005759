/*
 * Looks icons up by name in kAppIcons, in both directions, and draws an icon's picture from its
 * PNG. A stored string becomes an icon through appIconFromRawValue, and appIconRawValue turns the
 * icon back into the name of its file, so renaming a raw value affects both saved choices and
 * artwork.
 */
#include "dock-tile-plugin/AppIcon.h"

#include <numbers>

#include "dock-tile-plugin/UserDefaults.h"

namespace orvane::docktile {

namespace {

void roundedRectangle(cairo_t* cr, double x, double y, double side, double radius) {
  constexpr double kQuarter = std::numbers::pi / 2;
  // Keeps cairo from drawing a line from an earlier point to the first arc. The straight sides
  // need no calls, because cairo_arc joins each arc to the end of the one before.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + side - radius, y + radius, radius, -kQuarter, 0);
  cairo_arc(cr, x + side - radius, y + side - radius, radius, 0, kQuarter);
  cairo_arc(cr, x + radius, y + side - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

}  // namespace

std::string_view appIconRawValue(AppIcon icon) {
  for (const auto& entry : kAppIcons) {
    if (entry.icon == icon) return entry.rawValue;
  }
  return kAppIcons.front().rawValue;
}

std::optional<AppIcon> appIconFromRawValue(std::string_view rawValue) {
  for (const auto& entry : kAppIcons) {
    if (entry.rawValue == rawValue) return entry.icon;
  }
  return std::nullopt;
}

AppIcon appIconLoad(const UserDefaults& defaults) {
  auto stored = defaults.string(kAppIconStorageKey);
  if (!stored) return AppIcon::oneBit;
  return appIconFromRawValue(*stored).value_or(AppIcon::oneBit);
}

std::string appIconChangeNotification(std::string_view bundleIdentifier) {
  return std::string(bundleIdentifier) + ".appIconDidChange";
}

std::optional<Image> appIconImage(AppIcon icon, const std::filesystem::path& artwork) {
  auto picture = Image::loadPng(artwork / "AppIcons" / (std::string(appIconRawValue(icon)) + ".png"));
  if (!picture) return std::nullopt;
  return Image::draw(kAppIconImageSize, kAppIconImageSize, [&](cairo_t* cr) {
    roundedRectangle(cr, kAppIconArtworkInset, kAppIconArtworkInset, kAppIconArtworkSize,
                     kAppIconCornerRadius);
    cairo_clip(cr);
    cairo_translate(cr, kAppIconArtworkInset, kAppIconArtworkInset);
    // Comes after the translation, so the inset is not scaled. Each axis has its own factor: a
    // 64-pixel side is enlarged 7 times, and artwork that isn't square is stretched.
    cairo_scale(cr, kAppIconArtworkSize / picture->width(), kAppIconArtworkSize / picture->height());
    cairo_set_source_surface(cr, picture->surface(), 0, 0);
    // Scaled up, the default extend would blur the artwork's edge into the clip.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
  });
}

}  // namespace orvane::docktile
