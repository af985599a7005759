// Where the helper is installed, which stands in for the plug-in's own
// bundle: <root>/libexec/orvane/orvane-dock-tile, its artwork in
// <root>/share/orvane/dock-tile/AppIcons/, and the application it belongs to
// three levels up, <root>, an install tree holding bin/orvane.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::docktile {

// The application's bundle identifier: its defaults domain, its bus name and
// the icon name its desktop entry gives.
inline constexpr std::string_view kApplicationIdentifier = "dev.orvane.Orvane";

struct PluginBundle {
  std::filesystem::path executable;

  // The helper's own resources.
  std::filesystem::path artworkFolder() const;
  // The executable's name and two folders removed.
  std::filesystem::path applicationRoot() const;
};

// The identifier of the application installed at the root; none when no
// application is installed there.
std::optional<std::string> applicationBundleIdentifier(const std::filesystem::path& root);

}  // namespace orvane::docktile
