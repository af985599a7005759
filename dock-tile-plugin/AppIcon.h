// The application's icons as the helper knows them: its own copy of the
// application's list (the helper shares no code with the application and
// meets it only through its user defaults and one bus signal), how the choice
// is read from the defaults, and how an icon's picture is made from artwork.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dock-tile-plugin/Image.h"

namespace orvane::docktile {

class UserDefaults;

enum class AppIcon {
  oneBit,
  colourLight,
  colourDark,
  pixel,
  greenScreen,
  braille,
};

struct AppIconName {
  AppIcon icon;
  std::string_view rawValue;
};

// In the application's order; the first is the default.
inline constexpr std::array<AppIconName, 6> kAppIcons{{
    {AppIcon::oneBit, "onebit-light"},
    {AppIcon::colourLight, "colour-light"},
    {AppIcon::colourDark, "colour-dark"},
    {AppIcon::pixel, "onebit-dark"},
    {AppIcon::greenScreen, "green-screen"},
    {AppIcon::braille, "braille"},
}};

inline constexpr std::string_view kAppIconStorageKey = "appIcon";

// The side of an icon's picture, and the rounded square its artwork is clipped to.
inline constexpr int kAppIconImageSize = 512;
inline constexpr double kAppIconArtworkInset = 32;
inline constexpr double kAppIconArtworkSize = 448;
inline constexpr double kAppIconCornerRadius = 100;

std::string_view appIconRawValue(AppIcon icon);

// Exact, case-sensitive.
std::optional<AppIcon> appIconFromRawValue(std::string_view rawValue);

// The icon stored under "appIcon"; no value or an unknown one gives oneBit.
AppIcon appIconLoad(const UserDefaults& defaults);

// The name the application's change announcement carries.
std::string appIconChangeNotification(std::string_view bundleIdentifier);

// The icon's picture from "AppIcons/<raw value>.png" below the artwork folder,
// clipped to the rounded square; none when the file is missing or not a PNG.
std::optional<Image> appIconImage(AppIcon icon, const std::filesystem::path& artwork);

}  // namespace orvane::docktile
