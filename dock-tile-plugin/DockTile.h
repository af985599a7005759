// What the helper draws into: the application's tile, which on this desktop
// is the application's icon in the user's icon theme. A tile shows one
// picture at a time, scaled as an image view scales by default.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "dock-tile-plugin/Image.h"

namespace orvane::docktile {

class DockTile {
 public:
  virtual ~DockTile() = default;
  // Replaces what the tile shows; the error is a sentence for the user.
  virtual std::expected<void, std::string> show(const Image& picture) = 0;
};

// The picture in a view of the given size: scaled down to fit when larger,
// never up, keeping its proportions, centred.
std::optional<Image> imageViewContent(const Image& picture, int width, int height);

}  // namespace orvane::docktile
