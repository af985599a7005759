// The icon the application's windows carry. GTK takes a window's icon only
// by name from the icon theme, so a chosen picture is drawn into a theme
// folder of the user's cache under a name of its own, which the windows
// are then given; the theme's own icon is the application's identifier.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "OrvaneApp/ui/AppIcon.h"

namespace orvane {

class AppIconWindowIcon {
 public:
  // `folder` holds the drawn pictures, as an icon theme search folder.
  explicit AppIconWindowIcon(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The sizes the bundled icon comes in, which window managers pick from.
  static constexpr std::array<int, 9> kSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

  // The user's cache folder's, or none without a home.
  static std::filesystem::path userFolder();
  // The theme icon name of a picture: its artwork's, after the identifier.
  static std::string iconName(const AppIconImage& image);

  // Draws `image` and gives every window, and every later one, that
  // picture; false, the windows unchanged, when it cannot be drawn.
  bool show(const AppIconImage& image);
  // Back to the theme's icon of the application.
  void reset();
  bool showsCustom() const { return custom_; }

 private:
  std::filesystem::path folder_;
  bool custom_ = false;
};

// Draws `image`, scaled to `side` pixels square, into a PNG at `file`,
// replacing it whole.
bool appIconWritePicture(const AppIconImage& image, int side, const std::filesystem::path& file);

}  // namespace orvane
