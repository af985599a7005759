// The application's six icons: their names, titles and artwork, how the
// choice is read from the user defaults, and how a choice is applied. The
// Dock-tile helper keeps its own copy of this list, which must match it,
// and learns of a change through the "<bundle id>.appIconDidChange"
// notification, whose object is the icon's raw value.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

// An icon's picture: its artwork, drawn into a 512 by 512 image clipped to
// a rounded rectangle inset by 32, whatever the file's own size.
struct AppIconImage {
  static constexpr double kSize = 512;
  static constexpr double kArtworkInset = 32;
  static constexpr double kArtworkSize = 448;
  static constexpr double kCornerRadius = 100;
  // A larger side is refused from the file's header, before a decoder
  // allocates its pixels.
  static constexpr uint32_t kArtworkMaxSide = 4096;
  std::filesystem::path artwork;
  int artworkWidth = 0;
  int artworkHeight = 0;
};

// What applying an icon needs of the desktop.
class AppIconDesktop {
 public:
  virtual ~AppIconDesktop() = default;
  // The bundle identifier of the bundle at `bundle`; none when it is not one.
  virtual std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle) = 0;
  // A distributed notification with a string object, for immediate delivery.
  virtual void post(const std::string& name, const std::string& object) = 0;
  // Whether `bundle` is an application bundle that can carry a custom icon
  // of its own.
  virtual bool carriesCustomIcon(const std::filesystem::path& bundle) = 0;
  virtual bool hasCustomIcon(const std::filesystem::path& bundle) = 0;
  virtual bool setCustomIcon(const AppIconImage& image, const std::filesystem::path& bundle) = 0;
  virtual bool removeCustomIcon(const std::filesystem::path& bundle) = 0;
};

enum class AppIcon { oneBit, colourLight, colourDark, pixel, greenScreen, braille };

struct AppIconInfo {
  AppIcon icon;
  std::string_view rawValue;  // also the artwork's name and the id
  std::string_view title;
};

// In the settings pane's order.
inline constexpr std::array<AppIconInfo, 6> kAppIcons{{
    {AppIcon::oneBit, "onebit-light", "1-bit"},
    {AppIcon::colourLight, "colour-light", "Colour Light"},
    {AppIcon::colourDark, "colour-dark", "Colour Dark"},
    {AppIcon::pixel, "onebit-dark", "Pixel"},  // not "pixel"
    {AppIcon::greenScreen, "green-screen", "Green Screen"},
    {AppIcon::braille, "braille", "VT dots"},
}};

inline constexpr std::string_view kAppIconStorageKey = "appIcon";
// The icon the bundle carries itself: choosing it removes the custom icon.
inline constexpr AppIcon kBundledAppIcon = AppIcon::oneBit;

std::string_view appIconRawValue(AppIcon icon);
std::string_view appIconTitle(AppIcon icon);
std::optional<AppIcon> appIconFromRawValue(std::string_view raw);
// oneBit when nothing, or nothing that names an icon, is stored.
AppIcon appIconLoad(const platform::UserDefaults* defaults);
std::string appIconChangeNotification(std::string_view bundleIdentifier);

// The artwork "AppIcons/<raw value>.png" below `resources`; none when it is
// missing, not a PNG image, or larger than kArtworkMaxSide a side.
std::optional<AppIconImage> appIconImage(AppIcon icon, const std::filesystem::path& resources);

// Applies `icon` to the bundle at `bundle`; `images` are the loaded
// pictures (none for an icon whose artwork failed). The result says whether
// the bundle's own icon now shows the choice; callers ignore it.
bool appIconApply(AppIcon icon, const std::array<std::optional<AppIconImage>, 6>& images,
                  const std::filesystem::path& bundle, bool atLaunch, AppIconDesktop& desktop);

// Every icon's picture from the main bundle, loaded once.
const std::array<std::optional<AppIconImage>, 6>& appIconImages();

}  // namespace orvane
