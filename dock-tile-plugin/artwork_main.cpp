// orvane-dock-tile-artwork FOLDER [DATA]: writes the stand-in artwork of
// every icon as FOLDER/<raw value>.png, the helper's AppIcons folder; with
// DATA, also the default icon's picture into DATA/icons/hicolor at the sizes
// desktops ask for, the application's own icon in the install tree.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/IconThemeTile.h"
#include "dock-tile-plugin/PlaceholderArtwork.h"
#include "dock-tile-plugin/PluginBundle.h"

using namespace orvane::docktile;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: orvane-dock-tile-artwork FOLDER [DATA]\n", stderr);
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
  if (argc == 3) {
    // The picture the helper shows for the default icon, read back from
    // the artwork just written.
    auto picture = appIconImage(kAppIcons[0].icon, folder.parent_path());
    if (!picture) {
      std::fprintf(stderr, "The artwork in %s could not be read back.\n", argv[1]);
      return 1;
    }
    IconThemeTile theme(argv[2], std::string(kApplicationIdentifier));
    if (auto shown = theme.show(*picture); !shown) {
      std::fprintf(stderr, "%s\n", shown.error().c_str());
      return 1;
    }
  }
  return 0;
}
