// Test support: artwork in one flat colour a picture, so that a test tells
// which icon a tile shows by one pixel, and an install tree to hold it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/Image.h"
#include "dock-tile-plugin/TemporaryFolder.h"

namespace orvane::docktile {

// Opaque 0xAARRGGBB, one for each icon in the list's order.
inline constexpr std::array<std::uint32_t, 6> kTestColours{
    0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff,
};

inline std::uint32_t testColour(AppIcon icon) { return kTestColours[static_cast<std::size_t>(icon)]; }

inline void writeFlatPng(const std::filesystem::path& path, std::uint32_t colour, int width, int height) {
  std::filesystem::create_directories(path.parent_path());
  auto image = Image::draw(width, height, [&](cairo_t* cr) {
    cairo_set_source_rgba(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                          (colour & 0xff) / 255.0, (colour >> 24) / 255.0);
    cairo_paint(cr);
  });
  (void)image->writePng(path);
}

// <root>/bin/orvane, the helper's place and the artwork of every icon.
struct TestInstallTree {
  TemporaryFolder root;

  explicit TestInstallTree(bool withApplication = true) {
    if (withApplication) root.write("bin/orvane", "");
    for (const auto& entry : kAppIcons) {
      writeFlatPng(artworkFolder() / "AppIcons" / (std::string(entry.rawValue) + ".png"),
                   testColour(entry.icon), 64, 64);
    }
  }
  std::filesystem::path executable() const { return root.path() / "libexec" / "orvane" / "orvane-dock-tile"; }
  std::filesystem::path artworkFolder() const { return root.path() / "share" / "orvane" / "dock-tile"; }
};

}  // namespace orvane::docktile
