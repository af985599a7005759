// orvane-dock-tile-artwork FOLDER: writes the stand-in artwork of every icon
// as FOLDER/<raw value>.png, the helper's AppIcons folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/PlaceholderArtwork.h"

using namespace orvane::docktile;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orvane-dock-tile-artwork FOLDER\n", stderr);
    return 2;
  }
  std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "The folder %s could not be made: %s.\n", argv[1], error.message().c_str());
    return 1;
  }
  for (const auto& entry : kAppIcons) {
    auto artwork = placeholderArtwork(entry.icon, static_cast<int>(kAppIconArtworkSize));
    if (!artwork) {
      std::fprintf(stderr, "The artwork of %s could not be drawn.\n", std::string(entry.rawValue).c_str());
      return 1;
    }
    if (auto written = artwork->writePng(folder / (std::string(entry.rawValue) + ".png")); !written) {
      std::fprintf(stderr, "%s\n", written.error().c_str());
      return 1;
    }
  }
  return 0;
}
