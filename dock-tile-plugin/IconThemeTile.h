// The tile on a Linux desktop: the application's icon in the user's hicolor
// icon theme, <data home>/icons/hicolor/<n>x<n>/apps/<identifier>.png for the
// sizes desktops ask for. The application's desktop entry names the icon by
// the identifier, so docks, launchers and window lists show what is written.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "dock-tile-plugin/DockTile.h"

namespace orvane::docktile {

class IconThemeTile final : public DockTile {
 public:
  static constexpr std::array<int, 9> kSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

  IconThemeTile(std::filesystem::path dataHome, std::string iconName);

  std::filesystem::path iconPath(int size) const;

  // Each size is written beside its final name and renamed over it, so a
  // reader sees the old icon or the new one, never half of one.
  std::expected<void, std::string> show(const Image& picture) override;

 private:
  std::filesystem::path themeFolder() const;
  std::expected<void, std::string> install(const Image& picture, int size) const;

  std::filesystem::path dataHome_;
  std::string iconName_;
};

}  // namespace orvane::docktile
